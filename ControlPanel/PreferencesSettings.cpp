#include "ControlPanel/PreferencesSettings.h"

#include "ControlPanel/AppletStrings.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/VersionRecords.h"

#include <string_view>

PreferencesSettings LoadPreferencesSettings()
{
    PreferencesSettings settings;
    NarrowString automatic;
    settings.automaticallyUpdate = !(PrefGetString(kPrefAutomaticallyUpdate, automatic) && automatic.View() == "0");
    uint32_t debugger = 0;
    settings.scriptDebugger = PrefGetDword(kPrefEnableScriptDebugger, debugger) && debugger != 0;
    return settings;
}

void SavePreferencesSettings(const PreferencesSettings& settings)
{
    if (settings.automaticallyUpdate)
        PrefDelete(kPrefAutomaticallyUpdate);
    else
        PrefSetString(kPrefAutomaticallyUpdate, "0");
    PrefSetDword(kPrefEnableScriptDebugger, settings.scriptDebugger ? 1 : 0);
}

std::string ClientVersionLine()
{
    NarrowString version;
    const std::string_view shown = GetCurrentVersion(version) ? version.View()
                                                               : std::string_view(AppletString(kStringUnknownVersion));
    // The format holds one "%s"; the version goes in as text, whatever it holds.
    const std::string_view format = AppletString(kStringClientVersionFormat);
    const size_t slot = format.find("%s");
    if (slot == std::string_view::npos)
        return std::string(format);
    std::string line(format.substr(0, slot));
    line += shown;
    line += format.substr(slot + 2);
    return line;
}
