#pragma once
// The periodic update check of the control's worker thread: when due, it
// fetches the update server's version file, records what is offered and
// finds out whether anything would be installed. It shows nothing; the
// offer is made at a later start from the records.
#include "Client/Support/UpdateCheckClock.h"
#include "Client/Support/UpdateSource.h"

#include "Common/Code/HResult.h"

#include <functional>
#include <string>

inline constexpr HRESULT kErrorUpdateDownload = MakeHResult(0x80044E30u);
inline constexpr HRESULT kErrorUpdateVersionFile = MakeHResult(0x80044E31u);
inline constexpr HRESULT kErrorUpdateConnection = MakeHResult(0x80044E34u);

enum class UpdateCheckOutcome {
    NotDue,
    NotConnected,
    // The server offers nothing newer than what was recorded.
    NothingNew,
    // A newer client version was recorded; every component is installed
    // at its offered version.
    LatestVersionAvailable,
    // A newer client version was recorded and something would be installed.
    UpdateAvailable,
};

// The steps a check reports as it goes, with their texts.
enum class UpdateCheckStep {
    Connected,              // -
    Downloading,            // URL, local file
    Downloaded,             // URL, local file
    Parsed,                 // local file, offered client version
    UpdateAvailable,        // offered client version
    LatestVersionAvailable, // offered client version
};
using UpdateCheckReport = std::function<void(UpdateCheckStep step, const std::string& first, const std::string& second)>;

// Logs what the check found (the two last steps).
void LogUpdateCheckFindings(UpdateCheckStep step, const std::string& first, const std::string& second);

struct UpdateCheckEnvironment {
    DayClock today = LocalDaysSinceEpoch;
    std::function<HRESULT(bool&)> isConnected = IsInternetConnected;
    UpdateCheckReport report = LogUpdateCheckFindings;
};

// Runs the check; raises kErrorUpdateConnection when the connection state
// cannot be had, kErrorUpdateDownload when the version file cannot be
// fetched and kErrorUpdateVersionFile when it is refused (a bad signature)
// or cannot be read. The clock moves only after a good fetch and read.
UpdateCheckOutcome RunUpdateCheck(const UpdateSource& source, const UpdateCheckEnvironment& environment = {});

// The check when IsUpdateCheckDue says so, else NotDue.
UpdateCheckOutcome RunUpdateCheckIfDue(const UpdateSource& source, const UpdateCheckEnvironment& environment = {});
