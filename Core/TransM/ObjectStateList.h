#pragma once
// A time context's object states in ascending id order, one per id: the
// first record of an id stays. A load appends its records in file order;
// they are sorted once, when the load ends (or when first read in order),
// instead of each record searching an ordered tree keyed by random ids.
#include "Core/Utility/Guid.h"
#include "Core/Utility/MementoDiffState.h"

#include <cstdint>
#include <utility>
#include <vector>

struct ObjectStateRecord {
    uint32_t typeCode = 0;
    // The root GUID marks the root scene.
    Guid objectId;
    Guid contextId;
    // The library asset the instance is made from.
    Guid sourceId;
    MementoDiffState snapshot;
};

class ObjectStateList {
public:
    using const_iterator = std::vector<ObjectStateRecord>::const_iterator;

    ObjectStateList() = default;
    ObjectStateList(const ObjectStateList&) = default;
    // A moved-from list is empty, and so has nothing sorted.
    ObjectStateList(ObjectStateList&& other) noexcept
        : records_(std::move(other.records_)), sortedCount_(std::exchange(other.sortedCount_, 0))
    {
        other.records_.clear();
    }
    ObjectStateList& operator=(const ObjectStateList&) = default;
    ObjectStateList& operator=(ObjectStateList&& other) noexcept
    {
        if (this != &other) {
            records_ = std::move(other.records_);
            sortedCount_ = std::exchange(other.sortedCount_, 0);
            other.records_.clear();
        }
        return *this;
    }
    // Lets go of the snapshots asking for each a few records ahead: a
    // large file's lie all over the heap.
    ~ObjectStateList();

    // Keeps the record; a later record of an id held already is dropped
    // when the list is sorted.
    void Add(ObjectStateRecord&& record);
    // Sorts the records added since the last call and drops the repeated
    // ids. Reading in order does it when it was not done.
    void Sort();

    size_t size() const { return Sorted().size(); }
    bool empty() const noexcept { return records_.empty(); }
    const_iterator begin() const { return Sorted().begin(); }
    const_iterator end() const { return Sorted().end(); }
    // The record of the id, or null.
    const ObjectStateRecord* Find(const Guid& id) const;

private:
    const std::vector<ObjectStateRecord>& Sorted() const;

    // Sorted by id up to `sortedCount_`, in the order added after it.
    mutable std::vector<ObjectStateRecord> records_;
    mutable size_t sortedCount_ = 0;
};
