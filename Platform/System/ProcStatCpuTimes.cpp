/*
 * Turns the first line of /proc/stat into idle and total tick counts. The reader fetches the start
 * of the file into a fixed buffer and hands it to the parser, which splits the line into numbers
 * and then sums them with overflow checks. The caller's times change only when the whole line was
 * accepted.
 */
#include "Platform/System/ProcStatCpuTimes.h"

#include <charconv>
#include <cstdio>

namespace {
// The summary line's fields: user nice system idle iowait irq softirq steal
// guest guest_nice. Guest time is already counted in user and nice.
constexpr int kRequiredFields = 4;
constexpr int kCountedFields = 8;
constexpr int kIdleField = 3;
constexpr int kIowaitField = 4;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool AddChecked(uint64_t& sum, uint64_t value)
{
    if (value > UINT64_MAX - sum)
        return false;
    sum += value;
    return true;
}
} // namespace

bool ParseProcStatCpuTimes(std::string_view text, CpuTimes& times)
{
    const std::string_view line = text.substr(0, text.find('\n'));
    constexpr std::string_view kPrefix = "cpu";
    // The blank required after the prefix keeps out the lines of single processors, such as
    // "cpu0".
    if (line.size() <= kPrefix.size() || line.substr(0, kPrefix.size()) != kPrefix || !IsSpace(line[kPrefix.size()]))
        return false;

    uint64_t fields[kCountedFields] = {};
    int count = 0;
    const char* position = line.data() + kPrefix.size();
    const char* const end = line.data() + line.size();
    while (true) {
        while (position != end && IsSpace(*position))
            ++position;
        if (position == end)
            break;
        uint64_t value = 0;
        const auto [next, error] = std::from_chars(position, end, value);
        if (error != std::errc() || (next != end && !IsSpace(*next)))
            return false;
        // Fields past the eighth, the guest times, must still parse as numbers but are not kept.
        if (count < kCountedFields)
            fields[count] = value;
        ++count;
        position = next;
    }
    if (count < kRequiredFields)
        return false;

    // For "cpu 10 2 3 80 5 0 0 0 7 0" idle is 80 + 5 = 85 and total is 100, with the 7 guest ticks
    // left out. Fields missing after the fourth stay zero and add nothing.
    CpuTimes result;
    if (!AddChecked(result.idle, fields[kIdleField]) || !AddChecked(result.idle, fields[kIowaitField]))
        return false;
    for (const uint64_t field : fields)
        if (!AddChecked(result.total, field))
            return false;
    times = result;
    return true;
}

bool ReadProcStatCpuTimes(CpuTimes& times)
{
    std::FILE* file = std::fopen("/proc/stat", "re");
    if (!file)
        return false;
    char buffer[1024];
    const size_t length = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    const std::string_view text(buffer, length);
    // A summary line that fills the whole buffer may be cut short.
    if (text.find('\n') == std::string_view::npos && length == sizeof buffer)
        return false;
    return ParseProcStatCpuTimes(text, times);
}
