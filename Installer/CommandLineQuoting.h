#pragma once
// A command written down as one text (the uninstall entry's command) that
// splits back into exactly its argument vector: the words of a POSIX shell
// command without any expansion. A word holding anything but letters,
// digits and "_@%+=:,./-" is put in single quotes, and a single quote in it
// is written as '\''.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string QuoteArgumentVector(const std::vector<std::string>& arguments);

// The words of the text: blanks separate them, single quotes keep
// everything up to the next single quote, double quotes keep everything
// but a backslash before '"', '\\', '$', '`' or a line break, and a
// backslash outside quotes keeps the next character. None when a quote is
// left open or the text ends in a lone backslash.
std::optional<std::vector<std::string>> SplitArgumentVector(std::string_view text);
