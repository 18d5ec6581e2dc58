#pragma once
// A control with a recording player and face and a worker that reaches no
// real installer or network, in a system root of its own: what the tests of
// the control's life drive it through.
#include "Client/Control/TuvikClient.h"
#include "tests/support/RecordingControlFace.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <atomic>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class ControlLifeBed {
public:
    struct Settings {
        bool launcherStarts = true;
        bool installPermissions = false;
        bool glExtensions = true;
        HRESULT createUserInterface = S_OK;
        bool connected = false;
        // Where the update check fetches from; the built-in source when empty.
        std::function<UpdateSource()> updateSource;
        // False: the test's own TUVIK_ROOT is used.
        bool ownRoot = true;
    };

    ControlLifeBed() : ControlLifeBed(Settings()) {}
    explicit ControlLifeBed(Settings settings);
    ~ControlLifeBed();

    TuvikClient& Control() { return *control_; }
    // Activates in a stand-in window at 300 x 200.
    void Activate();
    // Runs the UI thread until the control is in the state; false when it
    // never got there.
    bool PumpUntilState(TuvikClient::State state);
    // The player's and the face's calls, in order.
    std::vector<std::string> Calls() const { return log_->Names(); }
    const std::shared_ptr<RecordingPlayer::Log>& CallLog() const { return log_; }
    // The host the player was created with; null before.
    std::shared_ptr<PlayerHost> Host() const { return log_->Host(); }
    int32_t PlayersMade() const { return playersMade_; }
    int32_t LaunchesTried() const { return launches_; }
    // Ends the control (Close, then its destruction).
    void Destroy();

    static void SetPreference(const char* name, const char* text);
    static void SetPreference(const char* name, uint32_t value);
    // The latest offered client version and a component's offered version.
    static void OfferVersion(const std::string& latest, const std::string& component, const std::string& version);

private:
    std::optional<ScopedTuvikRoot> root_;
    std::shared_ptr<RecordingPlayer::Log> log_ = std::make_shared<RecordingPlayer::Log>();
    RecordingControlFace face_;
    std::atomic<int32_t> playersMade_{0};
    std::atomic<int32_t> launches_{0};
    std::unique_ptr<TuvikClient> control_;
    int window_ = 0;
};

// How many records of the log carry the text.
class ScopedCapturingLog;
size_t CountLogged(const ScopedCapturingLog& log, const std::string& text);
