/*
 * Holds the control's user texts in a compile-time table and finds them by id, as narrow text or
 * converted to UTF-16. Both lookups answer an unknown id with an empty text instead of a null
 * pointer or an error, so callers can pass the result straight on, but a wrong id shows up only as
 * a blank.
 */
#include "Client/Control/ControlStrings.h"

#include "Common/Code/Utf8.h"

namespace {
// Some texts are printf formats, so their placeholders are bound to the arguments of the code that
// fills them: the help URL takes a version text and then a code, where 0x1A becomes "0000001A".
// Changing the number, order or type of placeholders means changing that code too. The ids are not
// in ascending order (309 stands before 300), so a search that relies on sorted ids would miss
// entries.
constexpr StringTableEntry kEntries[] = {
    {kStringErrorHelpUrl, "https://support.tuvik.example/client/error/clienterrorhelp.php3?lang=en&vers=%s&id=%08X"},
    {kStringDeprecatedPresentation,
     "This presentation was created in an older version of Tuvik Studio. Some aspects of this presentation may not "
     "display correctly. Please have the author of this content update their work with the latest version of Tuvik "
     "Studio."},
    {kStringWarningTitle, "Warning"},
    {kStringDriverWarning,
     "Your display driver may be outdated!  Presentations are not going to look correct.  To ensure optimal "
     "playback, please update your driver by downloading the latest version from your video card vendor."},
    {kStringAboutItem, "About Tuvik Player %s ..."},
    {kStringErrorLinkLine, "\n\nClick here for additional information."},
    {kStringHomePage, "https://www.tuvik.example/"},
    {kStringUpdateOffer, "Tuvik Client version %s is now availiable. \nTo install this updated version you must exit "
                         "\nInternet Explorer. \n\nWould you like to install this version? "},
    {kStringUpdateOfferTitle, "Install Latest Version"},
    {kStringUpdaterLaunchFailed, "Failed to lauch the updater!"},
    {kStringUpdaterLaunchFailedTitle, "Error"},
    {kStringScriptConfirmTitle, "Tuvik Script Confirm"},
    {kStringScriptAlertTitle, "Tuvik Script Alert"},
    {kStringScriptErrorFormat, "Script Error: %S(%ld)\r\n\r\n%S\r\nPress Retry to continue or Cancel to supress "
                               "additional error messages."},
    {kStringScriptErrorTitle, "Tuvik Script Error"},
    {kStringGeneralError, "Tuvik Client General Error"},
    {20001, "Unable to create user interface."},
    {20002, "Unable to create worker thread."},
    {20003, "Unable to create hidden window."},
    {20012, "Incompatible Operating System"},
    {20013, "The required version of DirectX is not installed"},
    {20016, "Unable to download version file."},
    {20017, "Unable to parse version file."},
    {20020, "Internet is unavailable."},
    {20023, "TUVIKCLIENT_E_FAILEDTOLOADPROJECT"},
    {20024, "TUVIKCLIENT_E_CONTEXTMENUCREATEFAILED"},
    {20026, "The required version of OpenGL is not installed"},
};
constexpr StringTable kTable{kEntries};
} // namespace

const StringTable& ControlStringTable()
{
    // The table has static storage, so the reference stays valid for the whole run.
    return kTable;
}

const char* ControlString(uint32_t id)
{
    const char* text = kTable.Find(id);
    return text ? text : "";
}

std::u16string ControlWideString(uint32_t id)
{
    std::u16string text;
    // The texts are plain ASCII, so each byte becomes one UTF-16 unit.
    TryUtf8ToUtf16(ControlString(id), text);
    return text;
}
