/*
 * Trims, cuts and compares the names and values of profile lines; trimming and cutting return
 * views into the caller's text, which must outlive them.
 */
#include "Platform/Profile/ProfileText.h"

namespace ProfileText {

namespace {

constexpr std::string_view Blanks = " \t";

// Folds A to Z alone, whatever the locale, so the bytes of UTF-8 sequences stay as they are.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

std::string_view TrimRight(std::string_view text)
{
    const size_t last = text.find_last_not_of(Blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(Blanks);
    return first == std::string_view::npos ? std::string_view() : TrimRight(text.substr(first));
}

std::string_view UpToZero(std::string_view text)
{
    // With no zero byte find answers npos, and substr then gives the whole text.
    return text.substr(0, text.find('\0'));
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = Lower(c);
    return lowered;
}

} // namespace ProfileText
