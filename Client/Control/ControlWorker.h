#pragma once
// The control's worker thread: the first-run preferences, the start type,
// the installer's launch or the hand-over of the player's creation to the
// UI thread, and the update check when due. It never touches the player or
// the windows. It stops cooperatively: a stop flag checked between steps,
// the download's abort hook, and its message boxes cancelled; a stop waits
// a bounded time and never kills the thread.
#include "Platform/Gui/CrossThreadDialog.h"
#include "Client/Support/UpdateCheck.h"
#include "Client/Control/StartTypeDecision.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// What the worker works with; tests give their own.
struct ControlWorkerServices {
    // Starts the installer in update mode; true when it was started.
    std::function<bool()> launchUpdater;
    std::function<bool()> hasInstallPermissions;
    // Where the update check fetches from; the worker adds its abort hook.
    std::function<UpdateSource()> updateSource;
    // The check's clock and connection state; the worker reports its steps.
    UpdateCheckEnvironment checkEnvironment;
};

// The system's: the real installer, permissions and update server.
ControlWorkerServices SystemWorkerServices();

class ControlWorker {
public:
    static constexpr std::chrono::milliseconds kStopBound{5000};

    // Made on the UI thread. postLoadPlayer hands MSG_LOAD_PLAYER to the UI
    // thread; it is not called once a stop began. The worker's message
    // boxes belong to owner; installed versions are read from the files in
    // libraryDirectory.
    ControlWorker(ControlWorkerServices services, GuiOwner owner, std::string libraryDirectory,
                  std::function<void()> postLoadPlayer);
    // Stops the worker.
    ~ControlWorker();
    ControlWorker(const ControlWorker&) = delete;
    ControlWorker& operator=(const ControlWorker&) = delete;

    // Starts the thread; raises std::system_error when it cannot be made.
    void Start();
    // Started and not yet at its end.
    bool IsRunning() const;
    // Asks the worker to stop (a box it shows answers its safe button, a
    // download is aborted) and waits up to the bound. True when it ended;
    // otherwise it is left to end by itself, cut off from the control.
    bool Stop(std::chrono::milliseconds bound = kStopBound);
    // The start type decided; 0 before.
    int32_t GetStartType() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};
