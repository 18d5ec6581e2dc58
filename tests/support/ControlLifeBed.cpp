/*
 * Assembles a control whose launcher, permissions, connection and date come from the test, and
 * drives it from activation to closing. The player and the face write to one shared log, which
 * gives their calls a common order. The option callbacks count into the bed's own members, so the
 * control must be gone before those members are.
 */
#include "tests/support/ControlLifeBed.h"

#include "Client/Support/Preferences.h"
#include "Client/Support/VersionRecords.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/UiThreadPump.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The update check is told this fixed day through its callback, whatever the real date is.
constexpr int32_t kToday = 20000;
} // namespace

ControlLifeBed::ControlLifeBed(Settings settings) : face_(log_, settings.createUserInterface)
{
    // Set up before TUVIK_ROOT is read below and before the control is made.
    if (settings.ownRoot)
        root_.emplace();
    TuvikClientOptions options;
    options.makePlayer = [this](bool) -> IPlayer* {
        ++playersMade_;
        return new RecordingPlayer(log_);
    };
    // Captured by value, as are the other settings below, because the parameter is gone once the
    // constructor returns.
    options.checkOpenGLExtensions = [glExtensions = settings.glExtensions](std::string_view) { return glExtensions; };
    // No engine file is installed there.
    const char* root = std::getenv("TUVIK_ROOT");
    options.libraryDirectory = root ? root : "";
    // Counted before the result is given, so a launch set to fail still counts as tried.
    options.worker.launchUpdater = [this, starts = settings.launcherStarts] {
        ++launches_;
        return starts;
    };
    options.worker.hasInstallPermissions = [permissions = settings.installPermissions] { return permissions; };
    options.worker.updateSource = settings.updateSource;
    options.worker.checkEnvironment.today = [] { return kToday; };
    // The query itself succeeds even when offline; only the answer says so.
    options.worker.checkEnvironment.isConnected = [connected = settings.connected](bool& answer) {
        answer = connected;
        return S_OK;
    };
    control_ = std::make_unique<TuvikClient>(std::move(options));
    control_->SetFace(&face_);
}

ControlLifeBed::~ControlLifeBed()
{
    Destroy();
}

void ControlLifeBed::Destroy()
{
    // A test may destroy the control early; the destructor's second call then ends here.
    if (!control_)
        return;
    control_->Close();
    control_.reset();
}

void ControlLifeBed::Activate()
{
    // The address of an int member serves as the window.
    control_->InPlaceActivate(&window_, Rect{0, 0, 300, 200});
}

bool ControlLifeBed::PumpUntilState(TuvikClient::State state)
{
    return PumpUntil([&] { return control_->GetControlState() == state; });
}

void ControlLifeBed::SetPreference(const char* name, const char* text)
{
    PrefSetString(name, text);
}

void ControlLifeBed::SetPreference(const char* name, uint32_t value)
{
    PrefSetDword(name, value);
}

void ControlLifeBed::OfferVersion(const std::string& latest, const std::string& component, const std::string& version)
{
    VersionNumber offered;
    offered.Parse(version.c_str());
    VersionNumber client;
    client.Parse(latest.c_str());
    StoreLatestVersions(client, {{NarrowString(component.c_str()), offered}});
}

size_t CountLogged(const ScopedCapturingLog& log, const std::string& text)
{
    // Counts records, not occurrences: a record that holds the text twice adds one.
    const std::vector<ScopedCapturingLog::Entry> entries = log.Entries();
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const ScopedCapturingLog::Entry& entry) {
        return entry.text.find(text) != std::string::npos;
    }));
}
