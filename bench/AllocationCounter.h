#pragma once
// Counts heap allocations per thread. The benchmark programs replace the
// global allocation functions: every operator new counts, and so does every
// call of the C allocator (malloc and its kin) from the program's own code,
// which holds the engine; the allocations shared libraries make on their
// own (the GL driver's) do not.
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
