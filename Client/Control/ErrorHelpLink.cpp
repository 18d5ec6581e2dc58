/*
 * Builds the error page's help link by putting the installed version and the error code into a
 * template from the control's strings.
 */
#include "Client/Control/ErrorHelpLink.h"

#include "Client/Support/PlainName.h"
#include "Client/Support/VersionRecords.h"
#include "Client/Control/ControlStrings.h"

#include <cstdio>

std::string FormatErrorHelpUrl(std::string_view urlTemplate, std::string_view version, HRESULT code)
{
    // Only the template's two conversions are filled; any other "%" stays
    // as it is, so the values never act as a format.
    char hex[9];
    // The cast to unsigned keeps a negative HRESULT at eight digits: E_FAIL gives "80004005",
    // which with its terminator fills the nine characters.
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<uint32_t>(code)));
    std::string url;
    bool versionDone = false;
    bool codeDone = false;
    for (size_t i = 0; i < urlTemplate.size(); ++i) {
        const std::string_view rest = urlTemplate.substr(i);
        if (!versionDone && rest.starts_with("%s")) {
            url += EscapeUrlSegment(version);
            versionDone = true;
            // Together with the loop's own increment this passes both characters of "%s".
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
    // A failed read may leave text behind, so the version is reset to empty.
    if (!GetCurrentVersion(version))
        version = NarrowString();
    return FormatErrorHelpUrl(ControlString(kStringErrorHelpUrl), version.GetText(), code);
}
