#pragma once
// An ordered list of attribute sinks that may change while it is walked:
// every live iterator is told of each insertion and removal and keeps its
// place. A list destroyed under a walk leaves its iterators finished.
#include <cstdint>
#include <functional>
#include <vector>

class Publishable;
class SafeList;
class VAssetAttributeSink;

class SafeListIterator {
public:
    explicit SafeListIterator(SafeList& list);
    ~SafeListIterator();
    SafeListIterator(const SafeListIterator&) = delete;
    SafeListIterator& operator=(const SafeListIterator&) = delete;

    bool AtEnd() const;
    VAssetAttributeSink* Current() const;
    void Advance() { ++index_; }

private:
    friend class SafeList;
    void Inserted(int64_t at)
    {
        if (at <= index_)
            ++index_;
    }
    void Removed(int64_t at)
    {
        if (at <= index_)
            --index_;
    }
    void Detach() { list_ = nullptr; }

    SafeList* list_;
    int64_t index_ = 0;
};

class SafeList {
public:
    SafeList() = default;
    SafeList(const SafeList&) = delete;
    SafeList& operator=(const SafeList&) = delete;
    ~SafeList();

    void Add(VAssetAttributeSink* sink);
    void Remove(VAssetAttributeSink* sink);
    // One entry, moved to the end.
    void AddUnique(VAssetAttributeSink* sink);
    void ForEach(const std::function<void(VAssetAttributeSink*)>& function, VAssetAttributeSink* except = nullptr);
    // Every sink disconnects (and so leaves the list).
    void DetachAll();
    void NotifyAttributeChanged(int32_t attributeId, Publishable* source);
    int32_t GetCount() const { return static_cast<int32_t>(sinks_.size()); }

private:
    friend class SafeListIterator;
    std::vector<VAssetAttributeSink*> sinks_;
    std::vector<SafeListIterator*> iterators_;
};
