/*
 * Lets callbacks add or remove sinks during a walk. Each iterator enlists with its list for its
 * lifetime, and every edit changes the vector first, then shifts the enlisted indexes.
 * Notification and DetachAll both run through ForEach. The list deletes no sink.
 */
#include "Core/VirtualAssets/SafeList.h"

#include "Core/VirtualAssets/VAssetAttributeSink.h"

#include <algorithm>

SafeListIterator::SafeListIterator(SafeList& list) : list_(&list) { list.iterators_.push_back(this); }

SafeListIterator::~SafeListIterator()
{
    if (list_)
        std::erase(list_->iterators_, this);
}

bool SafeListIterator::AtEnd() const
{
    // The index is -1 after entry 0 is removed during its own visit, until Advance brings it back
    // to 0.
    return !list_ || index_ < 0 || index_ >= static_cast<int64_t>(list_->sinks_.size());
}

VAssetAttributeSink* SafeListIterator::Current() const
{
    return AtEnd() ? nullptr : list_->sinks_[static_cast<size_t>(index_)];
}

SafeList::~SafeList()
{
    for (SafeListIterator* iterator : iterators_)
        iterator->Detach();
}

void SafeList::Add(VAssetAttributeSink* sink)
{
    const auto at = static_cast<int64_t>(sinks_.size());
    sinks_.push_back(sink);
    // An append lies past any unfinished walk, so a sink added by a callback is still visited in
    // that walk.
    for (SafeListIterator* iterator : iterators_)
        iterator->Inserted(at);
}

void SafeList::Remove(VAssetAttributeSink* sink)
{
    const auto found = std::find(sinks_.begin(), sinks_.end(), sink);
    if (found == sinks_.end())
        return;
    const int64_t at = found - sinks_.begin();
    sinks_.erase(found);
    // With a walk at index 2, removing entry 1 moves it to 1, still the same sink.
    for (SafeListIterator* iterator : iterators_)
        iterator->Removed(at);
}

void SafeList::AddUnique(VAssetAttributeSink* sink)
{
    Remove(sink);
    Add(sink);
}

void SafeList::ForEach(const std::function<void(VAssetAttributeSink*)>& function, VAssetAttributeSink* except)
{
    // A removal at or before the current entry moves the index back by one,
    // so the advance below lands on the entry that followed it.
    for (SafeListIterator iterator(*this); !iterator.AtEnd(); iterator.Advance()) {
        VAssetAttributeSink* sink = iterator.Current();
        if (sink != except)
            function(sink);
    }
}

void SafeList::DetachAll()
{
    ForEach([](VAssetAttributeSink* sink) { sink->Disconnect(); });
}

void SafeList::NotifyAttributeChanged(int32_t attributeId, Publishable* source)
{
    ForEach([&](VAssetAttributeSink* sink) { sink->OnSourceAttributeChanged(attributeId, source); });
}
