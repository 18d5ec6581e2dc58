/*
 * Reads and writes keys in profile files through a C-style interface of null-terminated strings
 * and caller-owned buffers. Each read loads the file anew into a ProfileDocument, looks up what is
 * asked and copies it out, cut to fit the buffer; nothing is kept between calls. Writes are
 * checked first and then made as an edit inside EditProfileFile.
 */
#include "Platform/Profile/Profile.h"

#include "Platform/Profile/ProfileFile.h"
#include "Platform/Profile/ProfileText.h"

#include <cstring>

namespace {

// A null name or a file that gives no bytes becomes an empty document, so lookups fall back to
// their defaults.
ProfileDocument ReadDocument(const char* fileName)
{
    if (!fileName)
        return ProfileDocument();
    const auto bytes = ReadProfileFile(fileName);
    return bytes ? ProfileDocument(*bytes) : ProfileDocument();
}

uint32_t CopyText(std::string_view text, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    // One byte is kept for the zero: "hello" into 4 bytes becomes "hel" and returns 3.
    const size_t count = text.size() < size ? text.size() : size - 1;
    if (count > 0)
        std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<uint32_t>(count);
}

// Names, each with its zero, and a closing zero; empty names would end the
// list early and are left out. A list that does not fit is cut and ends
// with two zeros.
uint32_t CopyList(const std::vector<std::string>& names, char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return 0;
    std::string list;
    for (const std::string& name : names) {
        if (!name.empty()) {
            list += name;
            list += '\0';
        }
    }
    // The closing zero needs a byte beyond the list. "a" and "bc" make 5 bytes, so 6 are needed
    // and 5 is returned; a buffer of 5 takes "a", a zero and "b", then two zeros, and returns 3.
    if (list.size() < size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<uint32_t>(list.size());
    }
    // The subtraction below would wrap around for a buffer of one byte.
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::string_view Unquoted(std::string_view value)
{
    // The length check keeps a lone quote from counting as both ends. Only one matching pair is
    // taken off.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Reads an optional sign and the digits after it: "-7x" gives -7, and text without leading digits
// gives 0.
int32_t DecimalPrefix(std::string_view text)
{
    size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        ++at;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Held at 2147483648, so that further digits cannot overflow. Negated, that is exactly
        // INT32_MIN; a positive value is cut to INT32_MAX at the end.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

} // namespace

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                                 uint32_t size, const char* fileName)
{
    const ProfileDocument document = ReadDocument(fileName);
    // A null section asks for the section names, whatever the key is; a null key asks for the
    // section's key names.
    if (!section)
        return CopyList(document.SectionNames(), buffer, size);
    if (!key)
        return CopyList(document.KeyNames(section), buffer, size);
    if (const auto value = document.Value(section, key))
        return CopyText(Unquoted(*value), buffer, size);
    // The default loses its trailing blanks but keeps its quotes, unlike a value from the file.
    return CopyText(ProfileText::TrimRight(defaultText ? defaultText : ""), buffer, size);
}

int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue, const char* fileName)
{
    if (!section || !key)
        return defaultValue;
    const auto value = ReadDocument(fileName).Value(section, key);
    // A key that is present but holds no number gives 0; the default is for a missing key.
    return value ? DecimalPrefix(Unquoted(*value)) : defaultValue;
}

uint32_t GetPrivateProfileSectionNames(char* buffer, uint32_t size, const char* fileName)
{
    return CopyList(ReadDocument(fileName).SectionNames(), buffer, size);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName)
{
    // Refused before the file is touched. A null key or value passes, as it asks for a deletion.
    if (!section || !fileName || !ProfileDocument::IsWritableSection(section)
        || (key && !ProfileDocument::IsWritableKey(key)) || (value && !ProfileDocument::IsWritableValue(value)))
        return false;
    return EditProfileFile(fileName, [&](ProfileDocument& document) {
        // The key is looked at first: without one the whole section goes, even when a value is
        // given.
        if (!key)
            return document.DeleteSection(section);
        if (!value)
            return document.DeleteKey(section, key);
        document.SetValue(section, key, value);
        return true;
    });
}
