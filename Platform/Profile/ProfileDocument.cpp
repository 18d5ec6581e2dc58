/*
 * Splits INI text into a flat list of lines, each kept as raw text and line ending beside the name
 * and value parsed from it. Lookups use the parsed parts: a section is found first, as a range of
 * line indexes, and a key is then searched inside that range. Edits replace, insert or erase items
 * of the same list, and joining the raw parts again gives back untouched lines byte for byte. A
 * range holds plain indexes, so it is good only until the next insertion or erasure.
 */
#include "Platform/Profile/ProfileDocument.h"

#include "Platform/Profile/ProfileText.h"

#include <unordered_set>

// A line break at the end of the text starts no further line: "a=1\n" and "a=1" both give one
// line, the second with an empty ending. Only the last line can lack an ending.
ProfileDocument::ProfileDocument(std::string_view text)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines_.push_back(ParseLine(std::string(text.substr(start)), ""));
            break;
        }
        // CR LF is one ending of two bytes, while a CR before anything else ends a line by itself:
        // "a\r\rb" gives "a", an empty line and "b".
        const size_t endingSize = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        lines_.push_back(ParseLine(std::string(text.substr(start, end - start)),
                                   std::string(text.substr(end, endingSize))));
        start = end + endingSize;
    }
}

ProfileDocument::Line ProfileDocument::ParseLine(std::string text, std::string ending)
{
    Line line;
    // These views point into text, so the name and value must be copied out of them before text is
    // moved into the line below.
    const std::string_view said = ProfileText::UpToZero(text);
    const std::string_view content = ProfileText::Trim(said);
    if (!content.empty() && content.front() == '[') {
        const size_t close = content.find(']');
        line.kind = LineKind::Section;
        // For "[ab] x" close is 3, so two characters from index 1 give "ab". Without a ']' the
        // count is npos and the name runs to the end of the content.
        line.name = ProfileText::Trim(content.substr(1, close == std::string_view::npos ? close : close - 1));
    } else if (!content.empty() && content.front() != ';') {
        // Only the first '=' splits: "a=b=c" is key "a" with value "b=c". A line without one stays
        // Other, which no lookup matches but Text still writes.
        const size_t equals = content.find('=');
        if (equals != std::string_view::npos) {
            line.kind = LineKind::Entry;
            line.name = ProfileText::Trim(content.substr(0, equals));
            line.value = ProfileText::Trim(content.substr(equals + 1));
        }
    }
    line.text = std::move(text);
    line.ending = std::move(ending);
    return line;
}

std::optional<ProfileDocument::Range> ProfileDocument::FindSection(std::string_view section) const
{
    section = ProfileText::Trim(section);
    for (size_t index = 0; index < lines_.size(); ++index) {
        if (lines_[index].kind != LineKind::Section || !ProfileText::EqualNoCase(lines_[index].name, section))
            continue;
        // The section runs to the next header of whatever name or to the end of the list, so
        // "[a]", "x=1", "[b]" gives header 0 and end 2 for "a".
        size_t end = index + 1;
        while (end < lines_.size() && lines_[end].kind != LineKind::Section)
            ++end;
        return Range{index, end};
    }
    return std::nullopt;
}

std::optional<size_t> ProfileDocument::FindKey(const Range& range, std::string_view key) const
{
    key = ProfileText::Trim(key);
    for (size_t index = range.header + 1; index < range.end; ++index) {
        if (lines_[index].kind == LineKind::Entry && ProfileText::EqualNoCase(lines_[index].name, key))
            return index;
    }
    return std::nullopt;
}

std::vector<std::string> ProfileDocument::SectionNames() const
{
    std::vector<std::string> names;
    // Holds the folded names, while the answer keeps the spelling met first: "[Main]" followed by
    // "[MAIN]" lists just "Main".
    std::unordered_set<std::string> seen;
    for (const Line& line : lines_) {
        if (line.kind == LineKind::Section && seen.insert(ProfileText::Lowered(line.name)).second)
            names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> ProfileDocument::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    if (const auto range = FindSection(section)) {
        for (size_t index = range->header + 1; index < range->end; ++index) {
            if (lines_[index].kind == LineKind::Entry)
                names.push_back(lines_[index].name);
        }
    }
    return names;
}

bool ProfileDocument::HasSection(std::string_view section) const
{
    return FindSection(section).has_value();
}

std::optional<std::string> ProfileDocument::Value(std::string_view section, std::string_view key) const
{
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const auto index = FindKey(*range, key);
    if (!index)
        return std::nullopt;
    return lines_[*index].value;
}

bool ProfileDocument::IsWritableSection(std::string_view section)
{
    return IsWritableValue(section) && !ProfileText::Trim(section).empty()
        && section.find(']') == std::string_view::npos;
}

bool ProfileDocument::IsWritableKey(std::string_view key)
{
    // A first character of '[' or ';' would make the written line read back as a section header or
    // be skipped as a comment.
    const std::string_view trimmed = ProfileText::Trim(key);
    return IsWritableValue(key) && !trimmed.empty() && key.find('=') == std::string_view::npos
        && trimmed.front() != '[' && trimmed.front() != ';';
}

bool ProfileDocument::IsWritableValue(std::string_view value)
{
    // The length 3 is needed because the view would otherwise stop at the zero byte and leave it
    // out of the search.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// New lines take the first ending found in the file, so an edit keeps its style; CR LF serves when
// no line has one.
std::string ProfileDocument::NewLine() const
{
    for (const Line& line : lines_) {
        if (!line.ending.empty())
            return line.ending;
    }
    return "\r\n";
}

void ProfileDocument::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string newLine = NewLine();
    std::string entry = std::string(ProfileText::Trim(key)) + "=" + std::string(value);
    auto range = FindSection(section);
    if (!range) {
        // Without an ending here the new header would run on from the file's last line.
        if (!lines_.empty() && lines_.back().ending.empty())
            lines_.back().ending = newLine;
        // Appended piece by piece: gcc 12 at -O3 misreads "[" + name + "]"
        // as an overlapping copy.
        std::string header = "[";
        header.append(ProfileText::Trim(section));
        header += ']';
        lines_.push_back(ParseLine(std::move(header), newLine));
        // The new section has no lines yet, so the key search below finds nothing and the entry
        // goes right after the header.
        range = Range{lines_.size() - 1, lines_.size()};
    }
    if (const auto index = FindKey(*range, key)) {
        Line& line = lines_[*index];
        // The key keeps the file's spelling, but blanks around it go: "  Key = 1" set to 2 becomes
        // "Key=2" with the same ending.
        line = ParseLine(line.name + "=" + std::string(value), line.ending);
        return;
    }
    // After the section's last entry, so blank lines and comments that end
    // it stay between it and the next section.
    size_t at = range->header + 1;
    // With the header at 4, entries at 5 and 7 and a blank line at 8, at ends as 8 and the entry
    // goes before the blank line. With no entries it stays just below the header.
    for (size_t index = range->header + 1; index < range->end; ++index) {
        if (lines_[index].kind == LineKind::Entry)
            at = index + 1;
    }
    if (lines_[at - 1].ending.empty())
        lines_[at - 1].ending = newLine;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(std::move(entry), newLine));
}

bool ProfileDocument::DeleteKey(std::string_view section, std::string_view key)
{
    const auto range = FindSection(section);
    if (!range)
        return false;
    const auto index = FindKey(*range, key);
    if (!index)
        return false;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
}

bool ProfileDocument::DeleteSection(std::string_view section)
{
    const auto range = FindSection(section);
    if (!range)
        return false;
    // Comments and blank lines up to the next header go with the section; those above its own
    // header stay.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

std::string ProfileDocument::Text() const
{
    std::string text;
    for (const Line& line : lines_) {
        text += line.text;
        text += line.ending;
    }
    return text;
}
