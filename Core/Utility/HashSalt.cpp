/*
 * Draws 64-bit seeds from the random device and makes salts by mixing a shared atomic counter.
 */
#include "Core/Utility/HashSalt.h"

#include <atomic>
#include <random>

uint64_t DrawHashSeedFromKernel()
{
    std::random_device device;
    return (uint64_t{device()} << 32) ^ device();
}

uint64_t NextHashSalt() noexcept
{
    constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;
    static std::atomic<uint64_t> state{DrawHashSeedFromKernel()};
    // fetch_add answers the old state, so the step is added again.
    return MixBits64(state.fetch_add(kGolden, std::memory_order_relaxed) + kGolden);
}
