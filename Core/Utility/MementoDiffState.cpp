#include "Core/Utility/MementoDiffState.h"

#include "Common/Code/QVExceptionClass.h"

#include <iterator>
#include <utility>

namespace {
constexpr char16_t kSource[] = u"Core\\Utility\\MementoDiffState";

template <typename Map>
typename Map::iterator EntryAt(Map& map, int32_t index, int32_t line)
{
    if (index < 0 || static_cast<size_t>(index) >= map.size())
        ThrowQVException(kSource, line, E_FAIL);
    return std::next(map.begin(), index);
}
} // namespace

DataValueRef& MementoDiffState::GetValueAt(int32_t index, int32_t& id)
{
    auto entry = EntryAt(values_, index, __LINE__);
    id = entry->first;
    return entry->second;
}

DataValueRef& MementoDiffState::GetValue(int32_t id)
{
    const auto found = values_.find(id);
    if (found == values_.end())
        ThrowQVException(kSource, __LINE__, E_FAIL);
    return found->second;
}

void MementoDiffState::SetValue(int32_t id, const DataValueRef& value)
{
    if (value.IsEmpty())
        ThrowQVException(kSource, __LINE__, E_FAIL);
    values_[id] = value;
}

void MementoDiffState::SetValue(int32_t id, DataValueRef&& value)
{
    if (value.IsEmpty())
        ThrowQVException(kSource, __LINE__, E_FAIL);
    values_[id] = std::move(value);
}

void MementoDiffState::GetParameterCount(int32_t* count) const
{
    if (!count)
        ThrowQVException(kSource, __LINE__, E_FAIL);
    *count = static_cast<int32_t>(parameters_.size());
}

CBVSParam& MementoDiffState::GetParameterAt(int32_t index, WideString& name)
{
    auto entry = EntryAt(parameters_, index, __LINE__);
    name = entry->first;
    return entry->second;
}

CBVSParam& MementoDiffState::GetParameter(const WideString& name)
{
    const auto found = parameters_.find(name);
    if (found == parameters_.end())
        ThrowQVException(kSource, __LINE__, E_FAIL);
    return found->second;
}

void MementoDiffState::SetParameter(const WideString& name, const CBVSParam& parameter)
{
    parameters_[name] = parameter;
}

void MementoDiffState::Diff(const MementoDiffState& other, MementoDiffState& out) const
{
    for (const auto& [id, value] : values_) {
        const auto theirs = other.values_.find(id);
        if (theirs != other.values_.end() && value.Equals(theirs->second))
            continue;
        if (!out.HasValue(id))
            out.values_[id] = value;
    }
    if (&out != this)
        out.parameters_ = parameters_;
}
