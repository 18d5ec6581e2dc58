/*
 * Runs one update check, from the connection test to an outcome. The version file is downloaded
 * into the client directory and loaded, and its version is compared with the one recorded by an
 * earlier check; only a newer one is recorded and expanded into an UpdateList to see whether there
 * is work to do. Failures leave through Raise as exceptions, ordinary ends are returned as
 * outcomes, and progress goes to the environment's report callback.
 */
#include "Client/Support/UpdateCheck.h"

#include "Client/Support/ClientPaths.h"
#include "Client/Support/UpdateList.h"
#include "Client/Support/VersionFile.h"
#include "Client/Support/VersionRecords.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/WideString.h"

namespace {

constexpr const char16_t* kUpdateCheckSource = u"_Win32\\Shared\\UpdateCheck";
constexpr uint32_t kLogClient = 0x2;

[[noreturn]] void Raise(HRESULT code, const std::string& why)
{
    RaiseQVException(kUpdateCheckSource, __LINE__, code, 1, WideString(why.c_str()));
}

void Report(const UpdateCheckEnvironment& environment, UpdateCheckStep step, const std::string& first = {},
            const std::string& second = {})
{
    // A caller may set an empty callback to get no reports; calling an empty std::function would
    // throw.
    if (environment.report)
        environment.report(step, first, second);
}

} // namespace

void LogUpdateCheckFindings(UpdateCheckStep step, const std::string& first, const std::string&)
{
    if (step == UpdateCheckStep::UpdateAvailable)
        QVLogSimple(kLogClient, u"LOGID_CONTROLUPDATEAVAILABLE", first.c_str());
    else if (step == UpdateCheckStep::LatestVersionAvailable)
        QVLogSimple(kLogClient, u"LOGID_CONTROLLATESTVERSIONAVAILABLE", first.c_str());
}

UpdateCheckOutcome RunUpdateCheck(const UpdateSource& source, const UpdateCheckEnvironment& environment)
{
    bool connected = false;
    if (FAILED(environment.isConnected(connected)))
        Raise(kErrorUpdateConnection, "the connection state is not known");
    // Returns before the last-check day is stored, so being offline does not use up the interval.
    if (!connected)
        return UpdateCheckOutcome::NotConnected;
    Report(environment, UpdateCheckStep::Connected);
    CreateClientDirectories();

    const NarrowString local = GetClientDirectory(kVersionFileName);
    const std::string url = GetUpdateUrl(source.baseUrl.GetText(), kVersionFileName).GetText();
    Report(environment, UpdateCheckStep::Downloading, url, local.GetText());
    DownloadFailure failure;
    // The first and second groups need no break because Raise never returns. A failed transfer is
    // reported by its URL, a refused file by the reason FetchVersionFile wrote into failure.
    switch (FetchVersionFile(source, local.GetText(), &failure)) {
    case VersionFileFetch::TransferFailed:
        Raise(kErrorUpdateDownload, url);
    case VersionFileFetch::BadSignature:
    case VersionFileFetch::Refused:
        Raise(kErrorUpdateVersionFile, failure.why);
    case VersionFileFetch::Fetched:
        break;
    }
    Report(environment, UpdateCheckStep::Downloaded, url, local.GetText());
    VersionFile file;
    if (FAILED(file.Load(local.GetText())))
        Raise(kErrorUpdateVersionFile, local.GetText());
    Report(environment, UpdateCheckStep::Parsed, local.GetText(), file.GetInstallVersion().ToString().GetText());

    NarrowString latestText;
    std::map<std::string, std::string> components;
    ReadLatestVersions(latestText, components);
    // Placed after the load and before the comparison: a check that finds nothing new still counts
    // as done, while each Raise above leaves the old day in place.
    StoreLastUpdateCheck(environment.today);

    VersionNumber latest;
    latest.Parse(latestText.GetText());
    // An offer equal to the recorded version ends here as well as an older one.
    if (!(latest < file.GetInstallVersion()))
        return UpdateCheckOutcome::NothingNew;
    StoreLatestVersions(file);
    UpdateList list;
    // The list is local and only its verdict is used; nothing is downloaded or installed from it
    // here.
    const bool workFound = list.Build(file) == 1;
    const NarrowString offered = file.GetInstallVersion().ToString();
    Report(environment, workFound ? UpdateCheckStep::UpdateAvailable : UpdateCheckStep::LatestVersionAvailable,
           offered.GetText());
    return workFound ? UpdateCheckOutcome::UpdateAvailable : UpdateCheckOutcome::LatestVersionAvailable;
}

UpdateCheckOutcome RunUpdateCheckIfDue(const UpdateSource& source, const UpdateCheckEnvironment& environment)
{
    if (!IsUpdateCheckDue(environment.today))
        return UpdateCheckOutcome::NotDue;
    return RunUpdateCheck(source, environment);
}
