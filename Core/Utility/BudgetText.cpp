#include "Core/Utility/BudgetText.h"

#include <string>

namespace {
// Digits in groups of three, as a person reads a large figure.
std::string Grouped(uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}
} // namespace

WideString BudgetPassed(uint64_t figure, const char* what)
{
    const std::string text = "the presentation passes its budget of " + Grouped(figure) + " " + what;
    return WideString(text.c_str());
}
