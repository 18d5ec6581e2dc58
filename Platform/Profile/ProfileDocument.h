#pragma once
// The text of a profile (INI) file: "[section]" lines, "key=value" lines
// below them, anything else kept as it stands. Section and key names are
// matched without regard to case (ASCII letters only), the first of equal
// names wins, and names and values lose the blanks (spaces, tabs) around
// them (the names asked for too). A line ends at CR, LF or CR LF; a zero
// byte ends what a line says (the rest of it is kept but not read). Edits
// leave every other line as it was.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ProfileDocument {
public:
    ProfileDocument() = default;
    explicit ProfileDocument(std::string_view text);

    // Every section's name once, in file order.
    std::vector<std::string> SectionNames() const;
    // The keys of the section in file order; none when it is missing.
    std::vector<std::string> KeyNames(std::string_view section) const;
    bool HasSection(std::string_view section) const;
    // The value as written, blanks around it removed (quotes kept).
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Whether a name or value can be written without changing the file's
    // lines: no line break or zero byte, no '=' in a key, no ']' in a
    // section name, and a name not empty once trimmed.
    static bool IsWritableSection(std::string_view section);
    static bool IsWritableKey(std::string_view key);
    static bool IsWritableValue(std::string_view value);

    // Replaces the key's value, or adds the key at the end of its section,
    // or the section at the end of the file. The names must be writable.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);
    // Whether anything was removed.
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);

    std::string Text() const;

private:
    enum class LineKind { Other, Section, Entry };
    struct Line {
        std::string text;     // without its line end
        std::string ending;   // "\r\n", "\n", "\r" or "" for the last line
        LineKind kind = LineKind::Other;
        std::string name;     // section name or key, trimmed
        std::string value;    // an entry's value, trimmed
    };
    struct Range {
        size_t header;
        size_t end;  // one past the section's last line
    };

    static Line ParseLine(std::string text, std::string ending);
    std::optional<Range> FindSection(std::string_view section) const;
    std::optional<size_t> FindKey(const Range& range, std::string_view key) const;
    std::string NewLine() const;

    std::vector<Line> lines_;
};
