/*
 * Reads the first object element out of a page in one forward pass. ReadPageObject pulls tags from
 * a PageScanner, which skips text, comments and declarations and decodes character references in
 * attribute values; it ignores everything before the object's start tag, then collects param tags
 * until an end tag or the page's end. A cap that is passed ends the read with no object and a
 * reason in error.
 */
#include "Hosts/Browser/PageObject.h"

#include "Common/Code/Utf8.h"

#include <cstdint>

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// One start or end tag: its lower-case name and its attributes.
struct Tag {
    std::string name;
    bool end = false;
    std::vector<std::pair<std::string, std::string>> attributes;

    // The first attribute of that name wins, and a missing one looks the same as an empty one.
    // Names are stored in lower case, so wanted must be lower case too.
    std::string Attribute(std::string_view wanted) const
    {
        for (const auto& [name, value] : attributes)
            if (name == wanted)
                return value;
        return {};
    }
};

// The text with &amp; &lt; &gt; &quot; &apos; and numeric references
// decoded; anything else stays as written.
std::string DecodeReferences(std::string_view text)
{
    // The semicolon is part of each name, so "&amp" without one stays as written.
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            decoded += text[i];
            continue;
        }
        const std::string_view rest = text.substr(i + 1);
        bool done = false;
        for (const auto& [name, c] : kNamed) {
            if (rest.starts_with(name)) {
                decoded += c;
                // This lands on the semicolon and the loop's own step passes it. Decoded text is
                // not read again: "&amp;lt;" becomes "&lt;".
                i += name.size();
                done = true;
                break;
            }
        }
        if (done || !rest.starts_with("#"))  {
            if (!done)
                decoded += '&';
            continue;
        }
        const bool hex = rest.size() > 1 && Lower(rest[1]) == 'x';
        // Index of the first digit in rest: after "#" or after "#x".
        size_t j = hex ? 2 : 1;
        uint32_t code = 0;
        size_t digits = 0;
        // Eight digits, even hexadecimal ones, fit in 32 bits, so code cannot overflow. A ninth
        // digit stands where the semicolon must be and makes the reference invalid.
        for (; j < rest.size() && digits < 8; ++j, ++digits) {
            const char c = Lower(rest[j]);
            uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = static_cast<uint32_t>(c - 'a' + 10);
            else
                break;
            code = code * (hex ? 16 : 10) + digit;
        }
        // Zero, surrogates and values past the last Unicode code point are refused; then only the
        // '&' is written here and the rest follows as plain text.
        const bool valid = digits > 0 && j < rest.size() && rest[j] == ';' && code > 0 && code <= 0x10FFFF &&
                           (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            decoded += '&';
            continue;
        }
        std::u16string wide;
        // Above the 16-bit range a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            wide += static_cast<char16_t>(code);
        }
        decoded += Utf16ToUtf8Lossy(wide);
        // rest begins one past the '&', hence the extra one: for "&#65;" j is 3, and i moves by 4
        // onto the semicolon.
        i += j + 1;
    }
    return decoded;
}

// Holds a view, so the page's text must outlive the scanner. at_ only moves forward.
class PageScanner {
public:
    explicit PageScanner(std::string_view page) : page_(page) {}

    // The next tag, skipping text, comments and declarations; none at the end.
    std::optional<Tag> NextTag()
    {
        for (;;) {
            const size_t open = page_.find('<', at_);
            if (open == std::string_view::npos)
                return std::nullopt;
            at_ = open + 1;
            const std::string_view rest = page_.substr(at_);
            if (rest.starts_with("!--")) {
                // The search starts after the opening dashes, so they cannot also serve as the
                // closing ones. A comment left open swallows the rest of the page.
                const size_t close = page_.find("-->", at_ + 3);
                at_ = close == std::string_view::npos ? page_.size() : close + 3;
                continue;
            }
            if (rest.starts_with("!") || rest.starts_with("?")) {
                const size_t close = page_.find('>', at_);
                at_ = close == std::string_view::npos ? page_.size() : close + 1;
                continue;
            }
            // A '<' that starts no tag, as in "a < b", is passed over and the search goes on from
            // where the reading stopped.
            if (std::optional<Tag> tag = ReadTag())
                return tag;
        }
    }

private:
    // Expects at_ just past the '<'. Gives none when no name follows or the page ends inside the
    // tag, so a cut tag is not reported.
    std::optional<Tag> ReadTag()
    {
        Tag tag;
        if (at_ < page_.size() && page_[at_] == '/') {
            tag.end = true;
            ++at_;
        }
        tag.name = ReadName();
        if (tag.name.empty())
            return std::nullopt;
        for (;;) {
            SkipSpace();
            if (at_ >= page_.size())
                return std::nullopt;
            if (page_[at_] == '>') {
                ++at_;
                return tag;
            }
            if (page_[at_] == '/') {
                ++at_;
                continue;
            }
            std::string name = ReadName();
            // Only a stray '=' or '<' can stand here; without stepping over it the loop would not
            // end.
            if (name.empty()) {
                ++at_;
                continue;
            }
            SkipSpace();
            std::string value;
            if (at_ < page_.size() && page_[at_] == '=') {
                ++at_;
                SkipSpace();
                value = DecodeReferences(ReadValue());
            }
            tag.attributes.emplace_back(std::move(name), std::move(value));
        }
    }

    std::string ReadName()
    {
        std::string name;
        while (at_ < page_.size()) {
            const char c = page_[at_];
            if (IsSpace(c) || c == '>' || c == '/' || c == '=' || c == '<')
                break;
            name += Lower(c);
            ++at_;
        }
        return name;
    }

    std::string_view ReadValue()
    {
        if (at_ < page_.size() && (page_[at_] == '"' || page_[at_] == '\'')) {
            const char quote = page_[at_++];
            const size_t close = page_.find(quote, at_);
            const size_t end = close == std::string_view::npos ? page_.size() : close;
            const std::string_view value = page_.substr(at_, end - at_);
            // With no closing quote the value runs to the page's end, where ReadTag then drops the
            // whole tag.
            at_ = end == page_.size() ? end : end + 1;
            return value;
        }
        const size_t start = at_;
        // A slash belongs to an unquoted value: "width=10/>" gives "10/".
        while (at_ < page_.size() && !IsSpace(page_[at_]) && page_[at_] != '>')
            ++at_;
        return page_.substr(start, at_ - start);
    }

    void SkipSpace()
    {
        while (at_ < page_.size() && IsSpace(page_[at_]))
            ++at_;
    }

    std::string_view page_;
    size_t at_ = 0;
};

} // namespace

std::optional<PageObject> ReadPageObject(std::string_view page, std::string& error)
{
    error.clear();
    if (page.size() > kMaxPageBytes) {
        error = "the page is larger than " + std::to_string(kMaxPageBytes) + " bytes";
        return std::nullopt;
    }
    PageScanner scanner(page);
    std::optional<PageObject> object;
    while (std::optional<Tag> tag = scanner.NextTag()) {
        if (!object) {
            if (tag->name == "object" && !tag->end)
                object = PageObject{tag->Attribute("classid"), tag->Attribute("width"), tag->Attribute("height"), {}};
            continue;
        }
        // Any object end tag stops the reading, a nested one included. A page that ends without
        // one still yields its object.
        if (tag->name == "object" && tag->end)
            break;
        if (tag->name != "param" || tag->end)
            continue;
        std::string name = tag->Attribute("name");
        std::string value = tag->Attribute("value");
        if (name.empty())
            continue;
        // Lengths are in bytes, taken after the references were decoded.
        if (name.size() > kMaxPageNameLength || value.size() > kMaxPageValueLength) {
            error = "a parameter of the page is too long";
            return std::nullopt;
        }
        // Checked before adding, so exactly kMaxPageParams parameters pass and the next one
        // refuses the page. Nameless ones were skipped above and do not count.
        if (object->params.size() == kMaxPageParams) {
            error = "the page has more than " + std::to_string(kMaxPageParams) + " parameters";
            return std::nullopt;
        }
        object->params.emplace_back(std::move(name), std::move(value));
    }
    if (!object && error.empty())
        error = "the page has no <object>";
    return object;
}
