/*
 * Loads and saves the two settings of the Preferences page and composes its version line. Saving
 * goes through one PreferenceWrites, so the debugger value is not tried when the update value was
 * refused.
 */
#include "ControlPanel/PreferencesSettings.h"

#include "ControlPanel/AppletStrings.h"
#include "ControlPanel/PreferenceWrites.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/VersionRecords.h"

#include <string_view>

PreferencesSettings LoadPreferencesSettings()
{
    PreferencesSettings settings;
    NarrowString automatic;
    // Only the exact text "0" turns updates off; a missing value or any other text means on.
    settings.automaticallyUpdate = !(PrefGetString(kPrefAutomaticallyUpdate, automatic) && automatic.View() == "0");
    uint32_t debugger = 0;
    settings.scriptDebugger = PrefGetDword(kPrefEnableScriptDebugger, debugger) && debugger != 0;
    return settings;
}

std::string SavePreferencesSettings(const PreferencesSettings& settings)
{
    PreferenceWrites writes;
    if (settings.automaticallyUpdate)
        writes.Delete(kPrefAutomaticallyUpdate);
    else
        writes.SetString(kPrefAutomaticallyUpdate, "0");
    writes.SetDword(kPrefEnableScriptDebugger, settings.scriptDebugger ? 1 : 0);
    return writes.Failure();
}

std::string ClientVersionLine()
{
    NarrowString version;
    // The view points into version or the applet's string, so it is copied into line before either
    // goes away.
    const std::string_view shown = GetCurrentVersion(version) ? version.View()
                                                               : std::string_view(AppletString(kStringUnknownVersion));
    // The format holds one "%s"; the version goes in as text, whatever it holds.
    const std::string_view format = AppletString(kStringClientVersionFormat);
    const size_t slot = format.find("%s");
    // A format without the slot is shown as it is, without a version.
    if (slot == std::string_view::npos)
        return std::string(format);
    std::string line(format.substr(0, slot));
    line += shown;
    // Skips the two characters of "%s". With the format "A %s B" and version "1.0", slot is 2, the
    // rest starts at 4 and the line is "A 1.0 B".
    line += format.substr(slot + 2);
    return line;
}
