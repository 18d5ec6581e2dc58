// Log formats with arbitrary text and values must never read past what the
// call supplied.
#include "Common/Code/LogArgument.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string format;
    for (size_t i = 0; i + 1 < size; i += 2)
        format += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    const LogArgument items[] = {LogArgument(42), LogArgument(u"text"), LogArgument(2.5), LogArgument("narrow")};
    const size_t count = size > 0 ? data[0] % 5 : 0;
    FormatLogText(format, LogArgumentList{items, count});
    return 0;
}
