// Profile files on arbitrary bytes: every section, key and value is read,
// the text comes back unchanged, and an edit reads back as written while the
// rest of the file stays.
#include "Platform/Profile/ProfileDocument.h"
#include "Platform/Profile/ProfileText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ProfileDocument document(text);
    Check(document.Text() == text);

    size_t keys = 0;
    for (const std::string& section : document.SectionNames()) {
        Check(document.HasSection(section));
        for (const std::string& key : document.KeyNames(section)) {
            Check(document.Value(section, key).has_value());
            ++keys;
        }
    }
    Check(keys <= size);

    // An edit named by the input's first line: "section/key/value".
    const std::string_view first = text.substr(0, text.find('\n'));
    const size_t a = first.find('/');
    const size_t b = a == std::string_view::npos ? a : first.find('/', a + 1);
    if (b == std::string_view::npos)
        return 0;
    const std::string_view section = first.substr(0, a);
    const std::string_view key = first.substr(a + 1, b - a - 1);
    const std::string_view value = first.substr(b + 1);
    if (!ProfileDocument::IsWritableSection(section) || !ProfileDocument::IsWritableKey(key)
        || !ProfileDocument::IsWritableValue(value))
        return 0;
    const auto sectionsBefore = document.SectionNames().size();
    document.SetValue(section, key, value);
    ProfileDocument reread(document.Text());
    Check(reread.Value(section, key) == std::string(ProfileText::Trim(value)));
    Check(reread.SectionNames().size() <= sectionsBefore + 1);
    Check(reread.DeleteKey(section, key));
    return 0;
}
