#include "Core/Utility/OSVersion.h"

#include <sys/utsname.h>

// Ids 0 to 3 are the Windows platforms.
static_assert(kLinuxPlatformId > 3);

WideString FormatOSVersionText(const OSVersionNumbers& numbers)
{
    WideString text;
    WideString::Format(text, "%ld.%ld.%ld.%ld", static_cast<long>(numbers.major), static_cast<long>(numbers.minor),
                       static_cast<long>(numbers.build), static_cast<long>(numbers.platformId));
    return text;
}

// Stops at the first character that does not fit, leaving later fields 0: "6.1.0-18-amd64" gives
// 6, 1, 0 and "5.x" gives 5, 0, 0.
OSVersionNumbers ParseKernelRelease(const char* release) noexcept
{
    OSVersionNumbers numbers;
    if (!release)
        return numbers;
    int32_t* const fields[] = {&numbers.major, &numbers.minor, &numbers.build};
    const char* p = release;
    for (int32_t* field : fields) {
        if (*p < '0' || *p > '9')
            break;
        int64_t value = 0;
        // Testing before multiplying keeps the value within int64_t; once it reaches the limit,
        // further digits are only skipped.
        for (; *p >= '0' && *p <= '9'; ++p)
            if (value < INT32_MAX)
                value = value * 10 + (*p - '0');
        *field = value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
        if (*p != '.')
            break;
        ++p;
    }
    return numbers;
}

WideString GetOSVersionText()
{
    utsname name{};
    if (uname(&name) != 0)
        return FormatOSVersionText(OSVersionNumbers{});
    return FormatOSVersionText(ParseKernelRelease(name.release));
}
