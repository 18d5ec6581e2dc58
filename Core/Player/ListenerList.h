#pragma once
// Borrowed listener pointers, each present once, walked in order. A walk
// tolerates listeners added or removed by the listener it is calling: the
// walk goes on with the next listener, and one appended meanwhile is
// visited too. The lock is re-entrant and held for a whole walk, so a
// change from another thread waits for the walk and a listener may change
// the list from inside its call.
#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

template <typename Listener>
class ListenerList {
public:
    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Moves the listener to the end when it is present already.
    void Add(Listener* listener)
    {
        std::lock_guard hold(lock_);
        Remove(listener);
        items_.push_back(listener);
    }
    void Remove(Listener* listener)
    {
        std::lock_guard hold(lock_);
        const auto found = std::find(items_.begin(), items_.end(), listener);
        if (found == items_.end())
            return;
        const size_t index = static_cast<size_t>(found - items_.begin());
        items_.erase(found);
        for (size_t* position : walks_) {
            if (index < *position)
                --*position;
        }
    }
    bool Contains(const Listener* listener) const
    {
        std::lock_guard hold(lock_);
        return std::find(items_.begin(), items_.end(), listener) != items_.end();
    }
    size_t Size() const
    {
        std::lock_guard hold(lock_);
        return items_.size();
    }

    template <typename Call>
    void ForEach(Call call)
    {
        std::lock_guard hold(lock_);
        size_t next = 0;
        walks_.push_back(&next);
        try {
            while (next < items_.size()) {
                Listener* listener = items_[next++];
                call(listener);
            }
        } catch (...) {
            walks_.erase(std::find(walks_.begin(), walks_.end(), &next));
            throw;
        }
        walks_.erase(std::find(walks_.begin(), walks_.end(), &next));
    }

private:
    mutable std::recursive_mutex lock_;
    std::vector<Listener*> items_;
    // The position after the listener each running walk is calling.
    std::vector<size_t*> walks_;
};
