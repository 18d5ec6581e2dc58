#pragma once
// How the client starts: launch the updater, or start the player with or
// without the periodic update check. Decided on the worker thread from the
// preferences, the install right and the versions the update server offered;
// a newer offer is put to the user once per offered client version.
#include "Client/Support/VersionNumber.h"

#include <cstdint>
#include <map>
#include <string>

enum class StartType : int32_t {
    LaunchUpdater = 1,
    WithoutUpdateCheck = 2,
    CheckForUpdates = 3,
};

// Where the decision reads and writes; the system's by default, a test's fake.
class IStartTypeSources {
public:
    // A string preference; false when missing.
    virtual bool GetPreference(const char* name, std::string& value) = 0;
    virtual void SetPreference(const char* name, const char* value) = 0;
    virtual bool HasInstallPermissions() = 0;
    // The latest client version offered and the offered version of each
    // component file; 1 when a component was read.
    virtual int32_t ReadLatestVersions(std::string& latest, std::map<std::string, std::string>& components) = 0;
    // The installed file's version, 0.0.0.0 when it has none.
    virtual VersionNumber InstalledVersion(const std::string& component) = 0;
    // The Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& title) = 0;

protected:
    ~IStartTypeSources() = default;
};

StartType DecideStartType(IStartTypeSources& sources);

// String 300 with the offered client version.
std::string UpdateOfferText(const std::string& latestVersion);
