/*
 * Builds the help address for an error by filling a template from the control's string table with
 * the current version and the error code. The version is percent-escaped as it goes in, while the
 * code is plain hex digits and needs no escaping.
 */
#include "_Win32/TuvikClient/ErrorHelpLink.h"

#include "_Win32/Shared/VersionRecords.h"
#include "_Win32/TuvikClient/ControlStrings.h"

#include <cstdio>

namespace {
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
} // namespace

std::string PercentEscape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Made unsigned before the shift, since a negative char would give a negative index into
        // kHex. A space, 0x20, becomes "%20".
        const unsigned char byte = static_cast<unsigned char>(c);
        if (IsUnreserved(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

std::string FormatErrorHelpUrl(std::string_view urlTemplate, std::string_view version, HRESULT code)
{
    // Only the template's two conversions are filled; any other "%" stays
    // as it is, so the values never act as a format.
    char hex[9];
    // Eight digits and the null fill the nine bytes exactly; E_FAIL gives "80004005".
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<uint32_t>(code)));
    std::string url;
    bool versionDone = false;
    bool codeDone = false;
    // Only the first of each conversion is filled: "v=%s&c=%08X" with version 1.2 and E_FAIL gives
    // "v=1.2&c=80004005". The branches skip one character less than the conversion's length
    // because the loop adds the last step.
    for (size_t i = 0; i < urlTemplate.size(); ++i) {
        const std::string_view rest = urlTemplate.substr(i);
        if (!versionDone && rest.starts_with("%s")) {
            url += PercentEscape(version);
            versionDone = true;
            i += 1;
        } else if (!codeDone && rest.starts_with("%08X")) {
            url += hex;
            codeDone = true;
            i += 3;
        } else {
            url += urlTemplate[i];
        }
    }
    return url;
}

std::string ErrorHelpUrl(HRESULT code)
{
    NarrowString version;
    // Whatever a failed call left in version is dropped, and the address is built with an empty
    // version.
    if (!GetCurrentVersion(version))
        version = NarrowString();
    return FormatErrorHelpUrl(ControlString(kStringErrorHelpUrl), version.GetText(), code);
}
