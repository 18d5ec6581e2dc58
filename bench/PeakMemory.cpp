#include "bench/PeakMemory.h"

#include "Platform/System/HeapReuse.h"

#include <fstream>
#include <string>

namespace {

// A "VmRSS:" or "VmHWM:" line of a process's status, in bytes; 0 if absent.
uint64_t StatusBytes(const std::string& field, const std::string& path = "/proc/self/status")
{
    std::ifstream status(path);
    std::string name;
    while (status >> name) {
        if (name == field) {
            uint64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

} // namespace

bool PeakMemory::Reset()
{
    // Memory freed before the work but kept by the allocator would be
    // reused by it and hide part of its growth.
    ReturnFreeHeapPages();
    // "5" sets the peak back to the memory resident now.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5" << std::flush;
    reset_ = clear.good();
    residentAtReset_ = StatusBytes("VmRSS:");
    return reset_;
}

uint64_t PeakMemory::Growth() const
{
    if (!reset_)
        return 0;
    const uint64_t peak = Peak();
    return peak > residentAtReset_ ? peak - residentAtReset_ : 0;
}

uint64_t PeakMemory::Peak()
{
    return StatusBytes("VmHWM:");
}

uint64_t PeakMemory::ResidentOf(int processId)
{
    return StatusBytes("VmRSS:", "/proc/" + std::to_string(processId) + "/status");
}
