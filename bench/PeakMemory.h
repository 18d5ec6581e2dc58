#pragma once
// The process's resident memory as the kernel counts it, and its peak since
// the last reset: how much memory a piece of work needed at its worst.
#include <cstdint>

class PeakMemory {
public:
    // Hands freed memory back to the system, then starts a new peak at the
    // memory resident now. False where the kernel does not let the peak be
    // reset (then Growth() answers 0).
    bool Reset();
    // How far the peak rose above the resident memory at the reset, in
    // bytes.
    uint64_t Growth() const;
    // The peak of the process's resident memory since it started (or since
    // the last reset), in bytes.
    static uint64_t Peak();
    // The resident memory of another process now, in bytes; 0 once it is
    // gone.
    static uint64_t ResidentOf(int processId);

private:
    uint64_t residentAtReset_ = 0;
    bool reset_ = false;
};
