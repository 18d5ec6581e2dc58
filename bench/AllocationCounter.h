#pragma once
// Counts heap allocations per thread. The benchmark programs replace the
// global allocation functions (operator new and the C allocator), so every
// allocation the engine makes on a thread is counted there, whichever way
// it asks for memory.
#include <cstdint>

// Allocations the calling thread has made since it started.
uint64_t AllocationsOnThisThread() noexcept;

// Allocations made between its construction and each Count().
class AllocationTally {
public:
    AllocationTally() noexcept : start_(AllocationsOnThisThread()) {}
    uint64_t Count() const noexcept { return AllocationsOnThisThread() - start_; }

private:
    uint64_t start_;
};
