/*
 * Holds one atomic flag; the relaxed order means it publishes no other data between threads.
 */
#include "Core/Utility/ClientMode.h"

#include <atomic>

namespace {
std::atomic<bool> g_clientMode{false};
} // namespace

void SetClientModeFlag(bool on) noexcept { g_clientMode.store(on, std::memory_order_relaxed); }
bool IsClientMode() noexcept { return g_clientMode.load(std::memory_order_relaxed); }
