/*
 * Narrows the text once on construction, then reads numbers through a cursor that both readers
 * share. A successful read leaves the cursor just past the number. A failed one moves it past
 * white space at most, so the other reader can be tried at the same place.
 */
#include "Core/Utility/NumberScanner.h"

#include "Common/Code/CLocale.h"

#include <cstdlib>

namespace {
bool IsCSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

NumberScanner::NumberScanner(const WideString& text)
{
    const std::u16string_view view = text.View();
    narrow_.reserve(view.size());
    for (char16_t unit : view) {
        if (unit == 0 || unit > 0xFF)
            break;
        narrow_.push_back(static_cast<char>(unit));
    }
}

void NumberScanner::SkipSpace() noexcept
{
    while (position_ < narrow_.size() && IsCSpace(narrow_[position_]))
        ++position_;
}

bool NumberScanner::ReadFloat(float& value)
{
    SkipSpace();
    if (position_ >= narrow_.size())
        return false;
    const char* start = narrow_.c_str() + position_;
    char* end = nullptr;
    float parsed;
    {
        // strtof takes its decimal separator from the locale, so the "C" locale covers this call.
        CLocaleScope cLocale;
        parsed = std::strtof(start, &end);
    }
    if (end == start)
        return false;
    position_ += static_cast<size_t>(end - start);
    value = parsed;
    return true;
}

bool NumberScanner::ReadInteger(int64_t& value)
{
    constexpr int64_t kLimit = int64_t{1} << 40; // far beyond any 32-bit value
    SkipSpace();
    // A separate cursor, so that a sign without digits consumes nothing.
    size_t at = position_;
    bool negative = false;
    if (at < narrow_.size() && (narrow_[at] == '+' || narrow_[at] == '-'))
        negative = narrow_[at++] == '-';
    if (at >= narrow_.size() || narrow_[at] < '0' || narrow_[at] > '9')
        return false;
    int64_t magnitude = 0;
    for (; at < narrow_.size() && narrow_[at] >= '0' && narrow_[at] <= '9'; ++at) {
        magnitude = magnitude * 10 + (narrow_[at] - '0');
        // Clamping after each digit keeps the next multiplication far inside 64 bits, while the
        // loop still consumes the remaining digits.
        if (magnitude > kLimit)
            magnitude = kLimit;
    }
    position_ = at;
    value = negative ? -magnitude : magnitude;
    return true;
}
