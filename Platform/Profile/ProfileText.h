#pragma once
// Small text rules of profile files: blanks are spaces and tabs, names
// compare with the ASCII letters folded.
#include <string>
#include <string_view>

namespace ProfileText {

std::string_view Trim(std::string_view text);
std::string_view TrimRight(std::string_view text);
// The text up to its first zero byte.
std::string_view UpToZero(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);
std::string Lowered(std::string_view text);

} // namespace ProfileText
