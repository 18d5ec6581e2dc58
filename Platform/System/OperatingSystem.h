#pragma once
// What the machine runs, from uname and sysinfo. The name is the kernel's
// own ("Linux 6.1.0-18-amd64"): this system never claims a Windows version.
#include <cstdint>
#include <string>

struct OperatingSystemVersion {
    std::string name;     // "Linux"
    std::string release;  // "6.1.0-18-amd64"
    std::string machine;  // "x86_64"
};

// False when uname fails.
bool ReadOperatingSystemVersion(OperatingSystemVersion& version);
// "name release", or "Unknown" when uname fails.
std::string OperatingSystemName();

struct MemoryStatus {
    uint64_t totalPhysicalBytes = 0;
    uint64_t freePhysicalBytes = 0;
};

// Whole byte counts, never cut to 32 bits; false when sysinfo fails.
bool ReadMemoryStatus(MemoryStatus& status);
