#pragma once
// Borrowed listener pointers, each present once, walked in order. A walk
// tolerates listeners added or removed by the listener it is calling: the
// walk goes on with the next listener, and one appended meanwhile is
// visited too. A listener may even destroy the list: every walk then ends
// once its call returns. The lock is re-entrant and held for a whole walk,
// so a change from another thread waits for the walk and a listener may
// change the list from inside its call.
#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

template <typename Listener>
class ListenerList {
public:
    ListenerList() = default;
    // Only the thread walking the list (from inside a call) or one that waits
    // for every walk may destroy it; the walks still on the stack end.
    ~ListenerList()
    {
        lock_.lock();
        // Every walk in progress is this thread's, each holding one level of
        // the lock: release them all before the lock goes.
        for (Walk* walk : walks_) {
            walk->attached = false;
            lock_.unlock();
        }
        walks_.clear();
        lock_.unlock();
    }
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
        for (Walk* walk : walks_) {
            if (index < walk->next)
                --walk->next;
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

    // Calls every listener but the excluded one (none when null).
    template <typename Call>
    void ForEach(Call call, const Listener* excluded = nullptr)
    {
        Walk walk;
        Enter(walk);
        try {
            while (walk.attached && walk.next < items_.size()) {
                Listener* listener = items_[walk.next++];
                if (!excluded || listener != excluded)
                    call(listener);
            }
        } catch (...) {
            Leave(walk);
            throw;
        }
        Leave(walk);
    }

private:
    struct Walk {
        // The position after the listener being called.
        size_t next = 0;
        // Cleared when the list is destroyed.
        bool attached = false;
    };

    void Enter(Walk& walk)
    {
        lock_.lock();
        try {
            walks_.push_back(&walk);
        } catch (...) {
            lock_.unlock();
            throw;
        }
        walk.attached = true;
    }
    // Touches nothing of a list that was destroyed during the walk.
    void Leave(Walk& walk) noexcept
    {
        if (!walk.attached)
            return;
        walks_.erase(std::find(walks_.begin(), walks_.end(), &walk));
        lock_.unlock();
    }

    mutable std::recursive_mutex lock_;
    std::vector<Listener*> items_;
    std::vector<Walk*> walks_;
};
