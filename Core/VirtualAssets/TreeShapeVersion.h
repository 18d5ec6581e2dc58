#pragma once
// A count of changes to the shape of the component and time trees (a child
// added, removed or moved among its siblings). The frame walks keep their
// nodes flattened in walk order and rebuild that copy when the count has
// moved since they made it; a walk that sees it move under it goes on
// through the live child lists. One count for every tree, any thread: a
// change elsewhere costs a rebuild, never a wrong walk.
#include <atomic>
#include <cstdint>

class TreeShapeVersion {
public:
    static uint64_t Current() noexcept { return count_.load(std::memory_order_relaxed); }
    static void Bump() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }

private:
    static std::atomic<uint64_t> count_;
};
