/*
 * Holds the control's user texts in a constant table and finds them by id. Some texts carry printf
 * conversions, so a change to them must keep the conversions in step with the arguments of the
 * code that formats them.
 */
#include "_Win32/TuvikClient/ControlStrings.h"

namespace {
constexpr StringTableEntry kEntries[] = {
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
};
constexpr StringTable kTable{kEntries};
} // namespace

const StringTable& ControlStringTable()
{
    return kTable;
}

const char* ControlString(uint32_t id)
{
    // An id without an entry gives an empty string, so callers never get null.
    const char* text = kTable.Find(id);
    return text ? text : "";
}
