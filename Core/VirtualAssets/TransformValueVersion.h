#pragma once
// A count of the times a node's data object was given another value object
// for its position, rotation, scale or pivot (writes into the objects it
// holds do not count). The frame walk keeps where each node's value objects
// lie and looks them up again when the count has moved since. One count for
// every node, any thread: a replacement elsewhere costs a look-up, never a
// stale read.
#include <atomic>
#include <cstdint>

class TransformValueVersion {
public:
    static uint64_t Current() noexcept { return count_.load(std::memory_order_relaxed); }
    static void Bump() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }

private:
    static std::atomic<uint64_t> count_;
};
