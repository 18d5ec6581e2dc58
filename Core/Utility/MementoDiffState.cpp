/*
 * Stores and compares snapshots, with values in a vector sorted by id and parameters in a map by
 * name. Reads by id go through FindValue's binary search, and writes go through ValueSlot, which
 * keeps the order that search depends on. A lookup by index or key that matches nothing raises
 * E_FAIL and adds no entry. Diff uses the same helpers to fill another snapshot.
 */
#include "Core/Utility/MementoDiffState.h"

#include "Common/Code/QVExceptionClass.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
constexpr char16_t kMementoDiffStateSource[] = u"Core\\Utility\\MementoDiffState";

// Serves both containers. For the map, std::next walks node by node, so a parameter's index costs
// time in proportion to it. The caller passes its own line so that the exception points there.
template <typename Container>
typename Container::iterator EntryAt(Container& entries, int32_t index, int32_t line)
{
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        ThrowQVException(kMementoDiffStateSource, line, E_FAIL);
    return std::next(entries.begin(), index);
}

template <typename Iterator>
Iterator LowerBound(Iterator first, Iterator last, int32_t id)
{
    return std::lower_bound(first, last, id, [](const auto& entry, int32_t key) { return entry.first < key; });
}
} // namespace

MementoDiffState::ValueList::const_iterator MementoDiffState::FindValue(int32_t id) const
{
    const auto found = LowerBound(values_.begin(), values_.end(), id);
    return found != values_.end() && found->first == id ? found : values_.end();
}

// The reference lasts only until the next insertion, which may move the vector's entries.
DataValueRef& MementoDiffState::ValueSlot(int32_t id)
{
    // Room for a typical node's values at once, not one regrowth each.
    constexpr size_t kFirstCapacity = 8;
    if (values_.capacity() == 0)
        values_.reserve(kFirstCapacity);
    // Ids that arrive in ascending order skip the search. With 3 and 7 held, 9 is appended here,
    // while 5 goes on to the search and is inserted before 7.
    if (values_.empty() || values_.back().first < id)
        return values_.emplace_back(id, DataValueRef()).second;
    const auto at = LowerBound(values_.begin(), values_.end(), id);
    if (at != values_.end() && at->first == id)
        return at->second;
    return values_.emplace(at, id, DataValueRef())->second;
}

DataValueRef& MementoDiffState::GetValueAt(int32_t index, int32_t& id)
{
    auto entry = EntryAt(values_, index, __LINE__);
    id = entry->first;
    return entry->second;
}

DataValueRef& MementoDiffState::GetValue(int32_t id)
{
    const auto found = FindValue(id);
    if (found == values_.end())
        ThrowQVException(kMementoDiffStateSource, __LINE__, E_FAIL);
    // FindValue yields a const iterator, so its offset is used to reach the mutable entry.
    return values_[static_cast<size_t>(found - values_.cbegin())].second;
}

void MementoDiffState::SetValue(int32_t id, const DataValueRef& value)
{
    // Checked before ValueSlot runs, since that would add an entry for a new id and leave it empty
    // after the raise.
    if (value.IsEmpty())
        ThrowQVException(kMementoDiffStateSource, __LINE__, E_FAIL);
    ValueSlot(id) = value;
}

void MementoDiffState::SetValue(int32_t id, DataValueRef&& value)
{
    if (value.IsEmpty())
        ThrowQVException(kMementoDiffStateSource, __LINE__, E_FAIL);
    ValueSlot(id) = std::move(value);
}

void MementoDiffState::GetParameterCount(int32_t* count) const
{
    if (!count)
        ThrowQVException(kMementoDiffStateSource, __LINE__, E_FAIL);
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
        ThrowQVException(kMementoDiffStateSource, __LINE__, E_FAIL);
    return found->second;
}

void MementoDiffState::SetParameter(const WideString& name, const CBVSParam& parameter)
{
    parameters_[name] = parameter;
}

void MementoDiffState::Diff(const MementoDiffState& other, MementoDiffState& out) const
{
    // With 1:a, 2:b, 3:c here and 1:a, 2:x in other, out receives 2:b and 3:c; ids found only in
    // other are not reported. If out is this snapshot, it has each id already, so nothing is
    // inserted into the list being walked.
    for (const auto& [id, value] : values_) {
        const auto theirs = other.FindValue(id);
        if (theirs != other.values_.end() && value.Equals(theirs->second))
            continue;
        if (!out.HasValue(id))
            out.ValueSlot(id) = value;
    }
    // Parameters are copied without comparison and replace those out had.
    if (&out != this)
        out.parameters_ = parameters_;
}
