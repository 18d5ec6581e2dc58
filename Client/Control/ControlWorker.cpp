/*
 * Runs the control's start-up work on its own thread: first-run preferences, the start type, then
 * either the updater's launch or the posting of the player's load, followed by an update check.
 * ControlWorker and the thread share one State, which the thread keeps alive by its own
 * shared_ptr. Run wraps Work, which goes through the steps in order and looks at the stopping flag
 * between them. Stop sets that flag, cancels the dialogs, clears the callback and waits on the
 * condition variable until Run reports its end or the bound passes.
 */
#include "Client/Control/ControlWorker.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/SystemChecks.h"
#include "Client/Support/UpdaterLaunch.h"
#include "Client/Support/VersionRecords.h"
#include "Client/Control/ControlSource.h"
#include "Client/Control/ControlStrings.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>

// Shared by the control's side and the worker thread. The lock guards started, finished and
// postLoadPlayer; stopping and startType are atomic, so they are read without it.
struct ControlWorker::State {
    ControlWorkerServices services;
    GuiOwner owner = 0;
    std::string libraryDirectory;
    std::shared_ptr<CrossThreadDialog> dialogs;
    std::atomic<bool> stopping{false};
    std::atomic<int32_t> startType{0};

    mutable std::mutex lock;
    std::condition_variable ended;
    bool started = false;
    bool finished = false;
    // Cleared when a stop begins, under the lock, so that it is never
    // called after the stop returned.
    std::function<void()> postLoadPlayer;
};

namespace {

constexpr uint32_t kFirstRunUpdateInterval = 7;

void LogWorkerStep(int32_t line, const char16_t* id)
{
    QVLogMessage(1, kControlSource, line, QVLOG_CLIENT, id);
}

// Answers DecideStartType's questions from the real preferences, files and dialogs. It keeps only
// a reference to the state, so it must not outlive the Work call that makes it.
class SystemStartTypeSources : public IStartTypeSources {
public:
    explicit SystemStartTypeSources(ControlWorker::State& state) : state_(state) {}

    bool GetPreference(const char* name, std::string& value) override
    {
        NarrowString text;
        const bool found = PrefGetString(name, text);
        // The caller's value is overwritten even when the preference was not found; the return
        // value tells the two apart.
        value = text.GetText();
        return found;
    }
    void SetPreference(const char* name, const char* value) override { PrefSetString(name, value); }
    bool HasInstallPermissions() override { return state_.services.hasInstallPermissions(); }
    int32_t ReadLatestVersions(std::string& latest, std::map<std::string, std::string>& components) override
    {
        NarrowString text;
        // The leading :: is needed: without it the name would resolve to this member, which hides
        // the free function.
        const int32_t answer = ::ReadLatestVersions(text, components);
        latest = text.GetText();
        return answer;
    }
    VersionNumber InstalledVersion(const std::string& component) override
    {
        VersionNumber version;
        version.FromFile((std::filesystem::path(state_.libraryDirectory) / component).string().c_str());
        return version;
    }
    bool AskYesNo(const std::string& text, const std::string& title) override
    {
        // Any answer other than IDYES counts as no.
        return state_.dialogs->MessageBox(state_.owner, text, title, MB_YESNO) == IDYES;
    }

private:
    ControlWorker::State& state_;
};

// A missing preference and a stored zero both count as a first run. Today is recorded as the last
// update check here, before CheckForUpdates asks whether one is due.
void FirstRun(const ControlWorker::State& state)
{
    uint32_t initialized = 0;
    if (PrefGetDword(kPrefInitialized, initialized) && initialized != 0)
        return;
    LogWorkerStep(3070, u"\"LOGID_CONTROLINITREGISTRY\"");
    PrefSetDword(kPrefInitialized, 1);
    PrefSetDword(kPrefUpdateInterval, kFirstRunUpdateInterval);
    StoreLastUpdateCheck(state.services.checkEnvironment.today);
}

// The check's report callback, called on the worker thread. Downloading and Downloaded share one
// message id and differ only in the line logged, 3150 against 3158.
void LogCheckStep(UpdateCheckStep step, const std::string& first, const std::string& second)
{
    switch (step) {
    case UpdateCheckStep::Connected:
        LogWorkerStep(3134, u"\"LOGID_CONTROLINTERNETAVAILABLE\"");
        break;
    case UpdateCheckStep::Downloading:
        QVLogMessage(1, kControlSource, 3150, QVLOG_CLIENT, u"\"LOGID_CONTROLDOWNLOADFILE\"", first, second);
        break;
    case UpdateCheckStep::Downloaded:
        QVLogMessage(1, kControlSource, 3158, QVLOG_CLIENT, u"\"LOGID_CONTROLDOWNLOADFILE\"", first, second);
        break;
    case UpdateCheckStep::Parsed:
        QVLogMessage(1, kControlSource, 3165, QVLOG_CLIENT, u"\"LOGID_CONTROLPARSEDVERSIONFILE\"", first, second);
        break;
    case UpdateCheckStep::UpdateAvailable:
        QVLogMessage(1, kControlSource, 3192, QVLOG_CLIENT, u"\"LOGID_CONTROLUPDATEAVAILABLE\"", first);
        break;
    case UpdateCheckStep::LatestVersionAvailable:
        QVLogMessage(1, kControlSource, 3225, QVLOG_CLIENT, u"\"LOGID_CONTROLLATESTVERSIONAVAILABLE\"", first);
        break;
    }
}

// Where the control raised each of the check's errors.
int32_t CheckErrorLine(HRESULT code)
{
    if (code == kErrorUpdateDownload)
        return 3156;
    if (code == kErrorUpdateVersionFile)
        return 3163;
    return 3130;
}

// The check's errors end the worker's work; they are logged and dropped.
void CheckForUpdates(ControlWorker::State& state)
{
    // A copy, so that setting the report hook below leaves the services' own environment
    // unchanged.
    UpdateCheckEnvironment environment = state.services.checkEnvironment;
    if (!IsUpdateCheckDue(environment.today))
        return;
    LogWorkerStep(3125, u"\"LOGID_CONTROLCHECKINGFORUPDATES\"");
    UpdateSource source = state.services.updateSource();
    // The hook refers to the state without owning it; the shared_ptr held by Run keeps it valid
    // for the whole check.
    source.shouldAbort = [&state] { return state.stopping.load(); };
    environment.report = LogCheckStep;
    try {
        if (RunUpdateCheck(source, environment) == UpdateCheckOutcome::NotConnected)
            LogWorkerStep(3234, u"\"LOGID_CONTROLINTERNETNOTAVAILABLE\"");
    } catch (const CQVExceptionClass& error) {
        QVLogMessage(1, kControlSource, CheckErrorLine(error.GetCode()), QVLOG_CLIENT,
                     u"\"LOGID_CONTROLUPDATECHECKFAILED\"", error.GetCode());
    }
}

void LaunchOrTellTheUser(ControlWorker::State& state)
{
    if (state.services.launchUpdater()) {
        LogWorkerStep(3107, u"\"LOGID_CONTROLLAUNCHSUCCESS\"");
        return;
    }
    // The box comes before the log entry, so the failure is logged only once the box has returned.
    state.dialogs->MessageBox(state.owner, ControlString(kStringUpdaterLaunchFailed),
                              ControlString(kStringUpdaterLaunchFailedTitle), MB_OK);
    LogWorkerStep(3102, u"\"LOGID_CONTROLLAUNCHFAILURE\"");
}

bool PostLoadPlayer(ControlWorker::State& state)
{
    // The callback runs with the lock held, so Stop cannot get past clearing it while a call is in
    // progress. The callback must therefore not call Stop or IsRunning, which take the same
    // non-recursive mutex.
    std::lock_guard hold(state.lock);
    if (!state.postLoadPlayer)
        return false;
    state.postLoadPlayer();
    return true;
}

void Work(ControlWorker::State& state)
{
    const auto stopping = [&state] { return state.stopping.load(); };
    FirstRun(state);
    if (stopping())
        return;
    SystemStartTypeSources sources(state);
    const StartType type = DecideStartType(sources);
    // Stored before the next stop check, so GetStartType gives the decision even when the worker
    // ends right after it.
    state.startType = static_cast<int32_t>(type);
    QVLogMessage(1, kControlSource, 3083, QVLOG_CLIENT, u"\"LOGID_CONTROLSTARTTYPE\"", static_cast<int32_t>(type));
    if (stopping())
        return;
    // With this type the player is never posted, whether or not the updater could be started.
    if (type == StartType::LaunchUpdater) {
        LaunchOrTellTheUser(state);
        return;
    }
    // False means that a stop has already cleared the callback or that none was given; the update
    // check is then skipped too.
    if (!PostLoadPlayer(state))
        return;
    LogWorkerStep(3117, u"\"LOGID_CONTROLSENDLOADPLAYER\"");
    // The check comes after the player's hand-over, so a slow download does not delay the player.
    if (type != StartType::WithoutUpdateCheck && !stopping())
        CheckForUpdates(state);
}

void Run(const std::shared_ptr<ControlWorker::State>& state)
{
    LogWorkerStep(3062, u"\"LOGID_CONTROLTHREADSTARTING\"");
    try {
        Work(*state);
    } catch (...) {
        // Nothing leaves the thread; the worker's failures are not the page's.
    }
    LogWorkerStep(3254, u"\"LOGID_CONTROLTHREADSTOPPING\"");
    std::lock_guard hold(state->lock);
    // Reached after a failure as well, because the catch above swallows it; otherwise Stop would
    // wait out its whole bound for a thread that had ended.
    state->finished = true;
    state->ended.notify_all();
}

} // namespace

ControlWorkerServices SystemWorkerServices()
{
    ControlWorkerServices services;
    services.launchUpdater = LaunchUpdater;
    services.hasInstallPermissions = HasInstallPermissions;
    // The user agent is asked for at each call, not when the services are made. The abort hook is
    // left for CheckForUpdates to set.
    services.updateSource = [] {
        UpdateSource source;
        GetUserAgent("TuvikClient", source.userAgent);
        return source;
    };
    return services;
}

ControlWorker::ControlWorker(ControlWorkerServices services, GuiOwner owner, std::string libraryDirectory,
                             std::function<void()> postLoadPlayer)
    : state_(std::make_shared<State>())
{
    // Only the empty functions are filled in, one by one, so a caller can replace a single service
    // and keep the system's others. The check environment is taken as given.
    const ControlWorkerServices system = SystemWorkerServices();
    if (!services.launchUpdater)
        services.launchUpdater = system.launchUpdater;
    if (!services.hasInstallPermissions)
        services.hasInstallPermissions = system.hasInstallPermissions;
    if (!services.updateSource)
        services.updateSource = system.updateSource;
    state_->services = std::move(services);
    state_->owner = owner;
    state_->libraryDirectory = std::move(libraryDirectory);
    state_->dialogs = std::make_shared<CrossThreadDialog>();
    state_->postLoadPlayer = std::move(postLoadPlayer);
}

ControlWorker::~ControlWorker()
{
    // Waits up to kStopBound. The thread must be joined or detached before thread_ is destroyed,
    // since destroying a joinable std::thread terminates the process.
    Stop();
}

void ControlWorker::Start()
{
    // A second call while the thread is still held does nothing.
    if (thread_.joinable())
        return;
    // The thread holds the state: a worker that outlives a timed-out stop
    // still has everything it touches.
    thread_ = std::thread([state = state_] { Run(state); });
    // Set only after the thread was made, so a failed start leaves it false. A quick worker may
    // have finished by now; IsRunning tests both flags and still answers false.
    std::lock_guard hold(state_->lock);
    state_->started = true;
}

bool ControlWorker::IsRunning() const
{
    std::lock_guard hold(state_->lock);
    return state_->started && !state_->finished;
}

bool ControlWorker::Stop(std::chrono::milliseconds bound)
{
    // The flag goes up before the dialogs are cancelled, so a worker released from a box finds it
    // set at its next check.
    state_->stopping = true;
    state_->dialogs->Cancel();
    std::unique_lock hold(state_->lock);
    state_->postLoadPlayer = nullptr;
    if (!thread_.joinable())
        return true;
    // The predicate is tested before waiting, so a worker that finished earlier is noticed at once
    // and its notification cannot be missed.
    const bool ended = state_->ended.wait_for(hold, bound, [this] { return state_->finished; });
    hold.unlock();
    if (ended) {
        // Setting finished is among the last things Run does, so this join is short.
        thread_.join();
        return true;
    }
    QVLogMessage(1, kControlSource, 4146, QVLOG_CLIENT, u"\"LOGID_CONTROLWORKERTHREADNOTSTOPPED\"");
    thread_.detach();
    return false;
}

int32_t ControlWorker::GetStartType() const
{
    return state_->startType;
}
