#pragma once
// A snapshot of one data object's attribute values (by id) and behavior
// parameters (by name), kept apart from the object. Values are clones: later
// changes to their sources never reach the snapshot.
#include "Core/Utility/BVSParam.h"
#include "Core/Utility/DataValueRef.h"

#include <map>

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
    bool HasValue(int32_t id) const { return values_.count(id) != 0; }
    // Keeps a clone of the holder's value; an empty holder raises E_FAIL
    // (a snapshot holds only values it can compare).
    void SetValue(int32_t id, const DataValueRef& value);
    // Keeps the value itself, which the holder gives up.
    void SetValue(int32_t id, DataValueRef&& value);

    // Every value in ascending id order, then every parameter in name order,
    // in one pass each (reaching them by index walks from the first).
    template <typename Visit>
    void ForEachValue(Visit&& visit) const
    {
        for (const auto& [id, value] : values_)
            visit(id, value);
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
    std::map<int32_t, DataValueRef> values_;
    std::map<WideString, CBVSParam> parameters_;
};
