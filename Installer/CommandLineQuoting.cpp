/*
 * Turns an argument vector into one line of text and back. Quoting works word by word and leaves
 * plain words as they are; splitting is a single pass that gathers characters into the current
 * word until a blank ends it. The splitter accepts more forms than the quoter writes, namely
 * double quotes and backslashes.
 */
#include "Installer/CommandLineQuoting.h"

namespace {

bool IsSafeCharacter(char character)
{
    if ((character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z')
        || (character >= '0' && character <= '9'))
        return true;
    return std::string_view("_@%+=:,./-").find(character) != std::string_view::npos;
}

// The word it's becomes 'it'\''s': the quote is closed, an escaped quote added and the quoting
// reopened. The splitter joins the three pieces again because no blank lies between them.
std::string QuoteWord(const std::string& word)
{
    // An empty word needs quotes, or it would vanish between the blanks.
    bool safe = !word.empty();
    for (const char character : word)
        safe = safe && IsSafeCharacter(character);
    if (safe)
        return word;
    std::string quoted = "'";
    for (const char character : word) {
        if (character == '\'')
            quoted += "'\\''";
        else
            quoted += character;
    }
    return quoted + "'";
}

bool IsBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\n';
}

} // namespace

std::string QuoteArgumentVector(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty())
            text += ' ';
        text += QuoteWord(argument);
    }
    return text;
}

std::optional<std::vector<std::string>> SplitArgumentVector(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    size_t at = 0;
    while (at < text.size()) {
        const char character = text[at];
        if (IsBlank(character)) {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word.
            word.clear();
            inWord = false;
            ++at;
            continue;
        }
        // Set before looking at quotes, so that '' yields an empty word instead of nothing.
        inWord = true;
        if (character == '\'') {
            const size_t end = text.find('\'', at + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            word.append(text.substr(at + 1, end - at - 1));
            at = end + 1;
        } else if (character == '"') {
            ++at;
            while (at < text.size() && text[at] != '"') {
                // Before any other character the backslash itself is kept: "a\"b\c" gives a"b\c.
                if (text[at] == '\\' && at + 1 < text.size()
                    && std::string_view("\"\\$`\n").find(text[at + 1]) != std::string_view::npos)
                    ++at;
                word += text[at++];
            }
            if (at == text.size())
                return std::nullopt;
            ++at;
        } else if (character == '\\') {
            if (at + 1 == text.size())
                return std::nullopt;
            word += text[at + 1];
            at += 2;
        } else {
            word += character;
            ++at;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}
