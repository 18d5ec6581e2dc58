#include "Common/Code/SystemErrorText.h"

#include "Common/Code/AsciiChar.h"

#include <cstring>
#include <locale.h>

std::string SystemErrorText(int error)
{
    // Made once and never freed: threads may ask at any time until exit.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    std::string text = c ? strerror_l(error, c) : "error " + std::to_string(error);
    if (!text.empty())
        text[0] = AsciiLower(text[0]);
    return text;
}
