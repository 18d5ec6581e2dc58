#pragma once
// Borrowed listener pointers, each present once, walked in order. A walk
// tolerates listeners added or removed by the listener it is calling: the
// walk goes on with the next listener, and one appended meanwhile is
// visited too. Not locked: changes and walks happen on one thread at a time.
#include <algorithm>
#include <cstddef>
#include <vector>

template <typename Listener>
class ListenerList {
public:
    // Moves the listener to the end when it is present already.
    void Add(Listener* listener)
    {
        Remove(listener);
        items_.push_back(listener);
    }
    void Remove(Listener* listener)
    {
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
        return std::find(items_.begin(), items_.end(), listener) != items_.end();
    }
    size_t Size() const { return items_.size(); }

    template <typename Call>
    void ForEach(Call call)
    {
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
    std::vector<Listener*> items_;
    // The position after the listener each running walk is calling.
    std::vector<size_t*> walks_;
};
