#pragma once
// The operating-system version text handed to scripts: "major.minor.build.
// platform". On this system the numbers are the kernel release's and the
// platform id is one no Windows platform uses, so the text never claims a
// Windows version.
#include "Common/Code/WideString.h"

#include <cstdint>

constexpr int32_t kLinuxPlatformId = 4;

struct OSVersionNumbers {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    int32_t platformId = kLinuxPlatformId;
};

// "%ld.%ld.%ld.%ld" of the four numbers.
WideString FormatOSVersionText(const OSVersionNumbers& numbers);
// The leading "major.minor.patch" of a kernel release such as
// "6.1.0-18-amd64"; numbers that are missing are 0.
OSVersionNumbers ParseKernelRelease(const char* release) noexcept;
WideString GetOSVersionText();
