/*
 * Asks the kernel through uname and sysinfo for its name, release, machine and memory, and fills
 * the caller's structure only after the call has succeeded.
 */
#include "Platform/System/OperatingSystem.h"

#include <limits>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace {

// count units of unitBytes, saturating instead of wrapping.
uint64_t Bytes(uint64_t count, uint64_t unitBytes)
{
    // Dividing the limit tests for overflow before the product is formed; the unit is compared
    // with zero first because it divides.
    if (unitBytes != 0 && count > std::numeric_limits<uint64_t>::max() / unitBytes)
        return std::numeric_limits<uint64_t>::max();
    return count * unitBytes;
}

}  // namespace

bool ReadOperatingSystemVersion(OperatingSystemVersion& version)
{
    struct utsname names {};
    if (uname(&names) != 0)
        return false;
    version.name = names.sysname;
    version.release = names.release;
    version.machine = names.machine;
    return true;
}

std::string OperatingSystemName()
{
    OperatingSystemVersion version;
    if (!ReadOperatingSystemVersion(version) || version.name.empty())
        return "Unknown";
    return version.release.empty() ? version.name : version.name + " " + version.release;
}

bool ReadMemoryStatus(MemoryStatus& status)
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return false;
    // sysinfo counts memory in units of mem_unit bytes, so 4194304 units of 4096 make 16 GiB; a
    // unit of zero is taken as one byte.
    const uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    status.totalPhysicalBytes = Bytes(info.totalram, unit);
    status.freePhysicalBytes = Bytes(info.freeram, unit);
    return true;
}
