#pragma once
// One element of a presentation file in memory: its element type, its
// attribute values by attribute id, its named text parameters and its
// ordered children, which it owns.
#include "Core/TransM/PresentationFileFormat.h"
#include "Core/Utility/MementoDiffState.h"

#include <memory>
#include <utility>
#include <vector>

class CFBase {
public:
    explicit CFBase(int32_t type);
    // Type, pending count and attribute store; never the children.
    CFBase(const CFBase& other);
    CFBase& operator=(const CFBase& other);
    // Frees the subtree without recursing, so a deep tree cannot exhaust the stack.
    ~CFBase();

    int32_t GetType() const noexcept { return type_; }

    // Takes ownership; a null node raises.
    void AddChild(CFBase* node);
    void GetChildCount(int32_t* count) const;
    // Null outside 0 .. count - 1.
    CFBase* GetChild(int32_t index) const noexcept;

    // A null (empty) value is ignored.
    void SetAttribute(int32_t id, const DataValueRef& value);
    void SetAttribute(int32_t id, DataValueRef&& value);
    void SetAttribute(const std::pair<int32_t, DataValueRef>& entry) { SetAttribute(entry.first, entry.second); }
    bool HasAttribute(int32_t id) const { return attributes_.HasValue(id); }
    DataValueRef& GetAttribute(int32_t id) { return attributes_.GetValue(id); }
    void GetAttributeCount(int32_t* count) const;
    DataValueRef& GetAttributeAt(int32_t index, int32_t& id) { return attributes_.GetValueAt(index, id); }

    void SetParameter(const WideString& name, const CBVSParam& parameter) { attributes_.SetParameter(name, parameter); }
    bool HasParameter(const WideString& name) const { return attributes_.HasParameter(name); }
    CBVSParam& GetParameter(const WideString& name) { return attributes_.GetParameter(name); }
    void GetParameterCount(int32_t* count) const { attributes_.GetParameterCount(count); }
    CBVSParam& GetParameterAt(int32_t index, WideString& name) { return attributes_.GetParameterAt(index, name); }

    void CopyAttributesFrom(const MementoDiffState& state) { attributes_ = state; }
    const MementoDiffState& GetAttributes() const noexcept { return attributes_; }
    // Moves the attribute store out: the node is left without attributes
    // and parameters. For a reader that is done with the node.
    MementoDiffState TakeAttributes() noexcept { return std::move(attributes_); }

    void SetClosed(bool flag) noexcept { closed_ = flag; }
    void GetClosed(bool* flag) const;
    void SetPendingChildCount(int32_t count) noexcept { pendingChildren_ = count; }
    void GetPendingChildCount(int32_t* count) const;

private:
    std::vector<std::unique_ptr<CFBase>> children_;
    int32_t type_;
    MementoDiffState attributes_;
    bool closed_ = false;
    int32_t pendingChildren_ = 0;
};
