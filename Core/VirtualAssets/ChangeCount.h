#pragma once
// One process-wide count of changes of one kind, read and moved from any
// thread: whoever keeps something made from the state that kind of change
// touches notes the count, and makes it again once the count has moved.
// Each kind is a class of its own deriving from ChangeCount<itself>.
#include <atomic>
#include <cstdint>

template <typename Kind>
class ChangeCount {
public:
    static uint64_t Current() noexcept { return count_.load(std::memory_order_relaxed); }
    static void Bump() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<uint64_t> count_{0};
};
