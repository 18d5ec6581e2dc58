#pragma once
// A snapshot of one data object's attribute values (by id) and behavior
// parameters (by name), kept apart from the object. Values are clones: later
// changes to their sources never reach the snapshot.
#include "Core/Utility/BVSParam.h"
#include "Core/Utility/DataValueRef.h"

#include <map>
#include <utility>
#include <vector>

class MementoDiffState {
public:
    MementoDiffState() = default;
    MementoDiffState(const MementoDiffState&) = default;
    MementoDiffState& operator=(const MementoDiffState&) = default;
    // Moving hands the values over without cloning them.
    MementoDiffState(MementoDiffState&&) noexcept = default;
    MementoDiffState& operator=(MementoDiffState&&) noexcept = default;
    virtual ~MementoDiffState() = default;

    void GetValueCount(int32_t& count) const noexcept { count = static_cast<int32_t>(values_.size()); }
    // In ascending id order; E_FAIL outside 0 to count - 1.
    DataValueRef& GetValueAt(int32_t index, int32_t& id);
    DataValueRef& GetValue(int32_t id);
    bool HasValue(int32_t id) const { return FindValue(id) != values_.end(); }
    // Keeps a clone of the holder's value; an empty holder raises E_FAIL
    // (a snapshot holds only values it can compare).
    void SetValue(int32_t id, const DataValueRef& value);
    // Keeps the value itself, which the holder gives up.
    void SetValue(int32_t id, DataValueRef&& value);

    // Every value in ascending id order, then every parameter in name order,
    // in one pass each.
    template <typename Visit>
    void ForEachValue(Visit&& visit) const
    {
        for (const auto& [id, value] : values_)
            visit(id, value);
    }
    // A hint that the values are about to be read: asks for the start of
    // their list.
    void PrefetchValues() const noexcept
    {
        if (!values_.empty())
            __builtin_prefetch(values_.data());
    }
    // A hint for the values themselves, once their list is in.
    void PrefetchValueObjects() const noexcept
    {
        for (const ValueEntry& entry : values_)
            __builtin_prefetch(entry.second.Get());
    }
    template <typename Visit>
    void ForEachParameter(Visit&& visit) const
    {
        for (const auto& [name, parameter] : parameters_)
            visit(name, parameter);
    }

    void GetParameterCount(int32_t* count) const;
    CBVSParam& GetParameterAt(int32_t index, WideString& name);
    CBVSParam& GetParameter(const WideString& name);
    bool HasParameter(const WideString& name) const { return parameters_.count(name) != 0; }
    void SetParameter(const WideString& name, const CBVSParam& parameter);

    // Into `out`: this snapshot's values that `other` lacks or holds
    // differently (out keeps a value it already has), and all of this
    // snapshot's parameters.
    void Diff(const MementoDiffState& other, MementoDiffState& out) const;

private:
    // Sorted by id. A node holds a handful of values, so one vector with a
    // binary search costs a load one allocation where a map cost one per
    // value; file order is ascending, so values mostly go on the end.
    using ValueEntry = std::pair<int32_t, DataValueRef>;
    using ValueList = std::vector<ValueEntry>;

    ValueList::const_iterator FindValue(int32_t id) const;
    // The entry of the id, made empty when there was none.
    DataValueRef& ValueSlot(int32_t id);

    ValueList values_;
    std::map<WideString, CBVSParam> parameters_;
};
