/*
 * Runs one update check from the connection test to an outcome: it fetches the version file, loads
 * it and compares its install version with the latest one on record. Only a newer version is
 * stored, turned into a list of work and logged. An unknown connection state, a failed download or
 * a bad version file is raised as an exception, while being offline or finding nothing new is an
 * ordinary outcome.
 */
#include "_Win32/Shared/UpdateCheck.h"

#include "_Win32/Shared/ClientPaths.h"
#include "_Win32/Shared/UpdateList.h"
#include "_Win32/Shared/VersionFile.h"
#include "_Win32/Shared/VersionRecords.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/WideString.h"

namespace {

constexpr const char16_t* kSource = u"_Win32\\Shared\\UpdateCheck";
constexpr uint32_t kLogClient = 0x2;

[[noreturn]] void Raise(HRESULT code, const std::string& why)
{
    RaiseQVException(kSource, __LINE__, code, 1, WideString(why.c_str()));
}

} // namespace

UpdateCheckOutcome RunUpdateCheck(const UpdateSource& source, const UpdateCheckEnvironment& environment)
{
    bool connected = false;
    if (FAILED(environment.isConnected(connected)))
        Raise(kErrorUpdateConnection, "the connection state is not known");
    if (!connected)
        return UpdateCheckOutcome::NotConnected;
    CreateClientDirectories();

    const NarrowString local = GetClientDirectory(kVersionFileName);
    DownloadFailure failure;
    // Raise does not return, so neither failing case falls through into the next one.
    switch (FetchVersionFile(source, local.GetText(), &failure)) {
    case VersionFileFetch::TransferFailed:
        Raise(kErrorUpdateDownload, GetUpdateUrl(source.baseUrl.GetText(), kVersionFileName).GetText());
    case VersionFileFetch::Refused:
        Raise(kErrorUpdateVersionFile, failure.why);
    case VersionFileFetch::Fetched:
        break;
    }
    VersionFile file;
    if (FAILED(file.Load(local.GetText())))
        Raise(kErrorUpdateVersionFile, local.GetText());

    NarrowString latestText;
    std::map<std::string, std::string> components;
    // Read before StoreLatestVersions below, or the file's version would be compared with itself.
    ReadLatestVersions(latestText, components);
    // Reached only after the file has loaded, so a check that failed earlier leaves the recorded
    // date as it was. A check that finds nothing new still counts as done.
    StoreLastUpdateCheck(environment.today);

    VersionNumber latest;
    latest.Parse(latestText.GetText());
    // Only a strictly newer version goes on: with the same version on record as in the file, the
    // answer is NothingNew.
    if (!(latest < file.GetInstallVersion()))
        return UpdateCheckOutcome::NothingNew;
    StoreLatestVersions(file);
    UpdateList list;
    // Any result of Build other than 1 is reported as LatestVersionAvailable.
    const bool workFound = list.Build(file) == 1;
    const NarrowString offered = file.GetInstallVersion().ToString();
    QVLogSimple(kLogClient, workFound ? u"LOGID_CONTROLUPDATEAVAILABLE" : u"LOGID_CONTROLLATESTVERSIONAVAILABLE",
                offered.GetText());
    return workFound ? UpdateCheckOutcome::UpdateAvailable : UpdateCheckOutcome::LatestVersionAvailable;
}

UpdateCheckOutcome RunUpdateCheckIfDue(const UpdateSource& source, const UpdateCheckEnvironment& environment)
{
    if (!IsUpdateCheckDue(environment.today))
        return UpdateCheckOutcome::NotDue;
    return RunUpdateCheck(source, environment);
}
