#pragma once
// A process-wide count that moves on whenever something a model's draw
// record copies changes: a mesh committed anew, the buffer a model draws
// from, or which material draws one of its subsets. A record taken while
// the count stood where it stands now is up to date; changes are rare after
// loading, so one count for all costs a rewrite of every record now and
// then and lets the render pass check a record with one compare.
#include <atomic>
#include <cstdint>

namespace ModelDrawEpoch {

extern std::atomic<uint64_t> g_current;

// Never 0, so a record that was never written is never current.
inline uint64_t Current() noexcept { return g_current.load(std::memory_order_relaxed); }
inline void Advance() noexcept { g_current.fetch_add(1, std::memory_order_relaxed); }

}  // namespace ModelDrawEpoch
