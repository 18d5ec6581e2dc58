#pragma once
// Salts for hashed tables whose keys a file chooses (ids, names). Drawn
// from the kernel once per process, so whoever wrote the file cannot aim
// its keys at one bucket and make a load quadratic.
#include <cstdint>

// SplitMix64's finalizer: every input bit reaches every output bit.
constexpr uint64_t MixBits64(uint64_t value) noexcept
{
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// Fixed for the life of the process; different in every process.
uint64_t DrawHashSeedFromKernel();
inline uint64_t ProcessHashSeed() noexcept
{
    static const uint64_t seed = DrawHashSeedFromKernel();
    return seed;
}

// A new salt on each call, stirred from a second kernel draw (one system
// call per process, not per table). Safe to call from several threads.
uint64_t NextHashSalt() noexcept;
