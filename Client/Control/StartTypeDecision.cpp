/*
 * Chooses how the client starts by going through its sources in a fixed order: the two forcing
 * preferences, the switch that turns updating off, the install right, then the offered versions.
 * The first that settles the matter returns, so the later ones are not consulted. The user is
 * asked last, and only when a component is newer and the same offer was not put before.
 */
#include "Client/Control/StartTypeDecision.h"

#include "Common/Code/QVLog.h"
#include "Client/Support/PlainName.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Control/ControlSource.h"
#include "Client/Control/ControlStrings.h"

namespace {

// A missing preference matches nothing, and the text must be equal in full: "01" is not "1".
bool PreferenceIs(IStartTypeSources& sources, const char* name, const char* wanted)
{
    std::string value;
    return sources.GetPreference(name, value) && value == wanted;
}

// The components whose offered version is newer than the installed one.
int32_t CountNewerComponents(IStartTypeSources& sources, const std::map<std::string, std::string>& components)
{
    int32_t newer = 0;
    for (const auto& [name, offeredText] : components) {
        // The names come from the update server: only a plain file name
        // may name a file beside the engine library.
        if (!IsPlainName(name))
            continue;
        VersionNumber offered;
        offered.Parse(offeredText.c_str());
        const VersionNumber installed = sources.InstalledVersion(name);
        if (!(installed < offered))
            continue;
        ++newer;
        QVLogMessage(1, kControlSource, 4000, QVLOG_CLIENT, u"\"Version %s of %s is available (current version %s)\"",
                     offered.ToString().GetText(), name.c_str(), installed.ToString().GetText());
    }
    return newer;
}

} // namespace

std::string UpdateOfferText(const std::string& latestVersion)
{
    const std::string format = ControlString(kStringUpdateOffer);
    // The placeholder is replaced by hand, not through printf, so other percent signs stay as they
    // are. "Get %s now?" with 2.1 gives "Get 2.1 now?"; a string without %s is shown unchanged.
    const size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + latestVersion + format.substr(at + 2);
}

StartType DecideStartType(IStartTypeSources& sources)
{
    // Tested before the force-install preference: with both at "1" the player starts with the
    // update check and the updater is not launched.
    if (PreferenceIs(sources, kPrefForceNoInstall, "1")) {
        QVLogMessage(1, kControlSource, 3941, QVLOG_CLIENT, u"\"LOGID_CONTROLFORCENOINSTALL\"");
        return StartType::CheckForUpdates;
    }
    if (PreferenceIs(sources, kPrefForceInstall, "1")) {
        QVLogMessage(1, kControlSource, 3948, QVLOG_CLIENT, u"\"LOGID_CONTROLFORCEINSTALL\"");
        return StartType::LaunchUpdater;
    }
    if (PreferenceIs(sources, kPrefAutomaticallyUpdate, "0")) {
        QVLogMessage(1, kControlSource, 3958, QVLOG_CLIENT, u"\"LOGID_CONTROLUTOUPDATE\"");
        return StartType::WithoutUpdateCheck;
    }
    if (!sources.HasInstallPermissions())
        return StartType::CheckForUpdates;
    QVLogMessage(1, kControlSource, 3968, QVLOG_CLIENT, u"\"LOGID_CONTROLPERMISSIONS\"");

    std::string latest;
    std::map<std::string, std::string> components;
    // The answer decides only the log line. When no component was read, the count below is 0 and
    // the player starts.
    if (sources.ReadLatestVersions(latest, components) == 1)
        QVLogMessage(1, kControlSource, 3979, QVLOG_CLIENT, u"\"LOGID_CONTROLINSTALLPACKAGE\"", latest.c_str());
    if (CountNewerComponents(sources, components) == 0)
        return StartType::CheckForUpdates;

    // Asked once per offered version: the preference named by it records
    // that it was. Without a version text there is nothing to name.
    std::string asked;
    // The preference's value does not matter: that it exists means the question was put.
    if (latest.empty() || sources.GetPreference(latest.c_str(), asked))
        return StartType::CheckForUpdates;
    // Recorded before the question is shown, so the version counts as asked even if no answer ever
    // comes.
    sources.SetPreference(latest.c_str(), "1");
    if (sources.AskYesNo(UpdateOfferText(latest), ControlString(kStringUpdateOfferTitle))) {
        QVLogMessage(1, kControlSource, 4035, QVLOG_CLIENT, u"\"LOGID_CONTROLUSERINSTALLPACKAGE\"");
        return StartType::LaunchUpdater;
    }
    QVLogMessage(1, kControlSource, 4042, QVLOG_CLIENT, u"\"LOGID_CONTROLUSERINSTALLPACKAGENO\"");
    return StartType::CheckForUpdates;
}
