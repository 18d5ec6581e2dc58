/*
 * Keeps records in a vector with a sorted front part and puts the rest in order when an ordered
 * read asks for it. Find, size and iteration go through Sorted, which is const yet may replace the
 * whole vector, so references taken before an Add do not hold after it.
 */
#include "Core/TransM/ObjectStateList.h"

#include "Core/Utility/PrefetchAhead.h"

#include <algorithm>

namespace {
// A record's id and place, so the sort moves small keys, not records; the
// place breaks ties, so the first record of an id sorts first.
struct SortKey {
    Guid id;
    uint32_t index;

    bool operator<(const SortKey& other) const noexcept
    {
        if (id != other.id)
            return id < other.id;
        return index < other.index;
    }
};
} // namespace

ObjectStateList::~ObjectStateList()
{
    constexpr size_t kSpacing = 4;
    ForEachPrefetchingAhead<kSpacing>(
        records_, [](ObjectStateRecord& record) { record.snapshot = MementoDiffState(); },
        [](const ObjectStateRecord& record) __attribute__((always_inline)) { record.snapshot.PrefetchValues(); },
        [](const ObjectStateRecord& record) __attribute__((always_inline)) {
            record.snapshot.PrefetchValueObjects();
        });
}

void ObjectStateList::Add(ObjectStateRecord&& record)
{
    // Worked out before the push, which changes the size and moves the record away. Ids 1, 2, 5
    // need no sort, but a following 4 leaves sortedCount_ at 3 of 4. The comparison is strict, so
    // a repeated id also forces the sort that drops it.
    const bool inOrder = sortedCount_ == records_.size() &&
                         (records_.empty() || records_.back().objectId < record.objectId);
    records_.push_back(std::move(record));
    if (inOrder)
        sortedCount_ = records_.size();
}

void ObjectStateList::Sort() { Sorted(); }

const std::vector<ObjectStateRecord>& ObjectStateList::Sorted() const
{
    if (sortedCount_ == records_.size())
        return records_;
    // Sorts keys, not records: a record is large, and each moves once.
    std::vector<SortKey> keys;
    keys.reserve(records_.size());
    for (size_t at = 0; at < records_.size(); ++at)
        keys.push_back({records_[at].objectId, static_cast<uint32_t>(at)});
    std::sort(keys.begin(), keys.end());
    std::vector<ObjectStateRecord> sorted;
    sorted.reserve(keys.size());
    for (size_t at = 0; at < keys.size(); ++at) {
        // Ids B, A, B at places 0, 1, 2 sort to A1, B0, B2, and B2 is skipped as a repeat.
        if (at > 0 && keys[at].id == keys[at - 1].id)
            continue;
        sorted.push_back(std::move(records_[keys[at].index]));
    }
    records_ = std::move(sorted);
    sortedCount_ = records_.size();
    return records_;
}

const ObjectStateRecord* ObjectStateList::Find(const Guid& id) const
{
    const std::vector<ObjectStateRecord>& records = Sorted();
    const auto found = std::lower_bound(records.begin(), records.end(), id,
                                        [](const ObjectStateRecord& record, const Guid& key) {
                                            return record.objectId < key;
                                        });
    // lower_bound gives the first id not below the key, which may be a different one or the end.
    return found != records.end() && found->objectId == id ? &*found : nullptr;
}
