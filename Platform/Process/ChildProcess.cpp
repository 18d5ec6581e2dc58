/*
 * Starts a program with posix_spawn, waits for it within a bound, and sees to it that the ended
 * child is reaped. Both ways of starting lead to Spawn, which stores the child's id; a positive id
 * means that this object still has a child to reap. WaitFor sleeps until the end or the deadline
 * and then collects the status, while Detach passes the id to a thread that blocks until the child
 * ends. Once the id is given up, the object can start another program.
 */
#include "Platform/Process/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <thread>
#include <utility>

extern char** environ;

namespace {

// An exit with 3 gives 3, and an end by SIGKILL (9) gives 137. A status that is neither an exit
// nor a signal's end gives none.
std::optional<int> ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return std::nullopt;
}

// The process's end as an event to wait on with a bound; -1 where the
// kernel offers none.
int OpenProcessEvent(pid_t id)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, id, 0));
#else
    (void)id;
    errno = ENOSYS;
    return -1;
#endif
}

// Waits for the process to end or the deadline to pass.
void AwaitEnd(pid_t id, std::chrono::steady_clock::time_point deadline)
{
    const int event = OpenProcessEvent(id);
    if (event >= 0) {
        for (;;) {
            // Rounded up: 0.4 ms left would otherwise become 0 and end the wait before the
            // deadline.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd waiting{event, POLLIN, 0};
            // poll takes a negative timeout as no limit, so a deadline already past becomes 0,
            // which looks once and returns.
            const int timeout = static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT_MAX));
            const int ready = poll(&waiting, 1, timeout);
            // An interrupting signal starts the wait again with the time still left; an event, a
            // timeout or another error ends it.
            if (ready >= 0 || errno != EINTR)
                break;
        }
        close(event);
        return;
    }
    // Without process events: look again every few milliseconds.
    siginfo_t info{};
    while (std::chrono::steady_clock::now() < deadline) {
        // With WNOHANG, waitid also returns 0 while the child still runs; the cleared si_pid tells
        // the two cases apart.
        info.si_pid = 0;
        // WNOWAIT leaves the ended child unreaped, so that waitpid in WaitFor still finds its
        // status.
        if (waitid(P_PID, static_cast<id_t>(id), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == id)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

ChildProcess::~ChildProcess()
{
    Detach();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    // Without this check, a move onto itself would detach the child and lose its id.
    if (this != &other) {
        Detach();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments)
{
    return Spawn(program, arguments, -1);
}

bool ChildProcess::StartWithOutput(const std::string& program, const std::vector<std::string>& arguments, int output)
{
    return output >= 0 && Spawn(program, arguments, output);
}

bool ChildProcess::Spawn(const std::string& program, const std::vector<std::string>& arguments, int output)
{
    // Refused while an id is held: overwriting it would leave the earlier child unreaped.
    if (IsRunning() || program.empty())
        return false;
    std::vector<char*> vector;
    // Room for the program's path, the arguments and the closing null that posix_spawn needs: two
    // arguments make four entries.
    vector.reserve(arguments.size() + 2);
    vector.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // The input last: the output may be any descriptor, input's too.
    const bool arranged = output < 0 ||
                          (posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO) == 0 &&
                           posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO) == 0 &&
                           posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0);
    pid_t id = 0;
    // Without an output the action list is empty, and the child keeps this process's standard
    // streams.
    const bool started =
        arranged && posix_spawn(&id, program.c_str(), &actions, nullptr, vector.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    id_ = id;
    return true;
}

std::optional<int> ChildProcess::WaitFor(std::chrono::milliseconds bound)
{
    if (!IsRunning())
        return std::nullopt;
    AwaitEnd(id_, std::chrono::steady_clock::now() + bound);
    int status = 0;
    pid_t ended = 0;
    do {
        // The wait above may have ended at the deadline, so this must not block: 0 means that the
        // child still runs, and its id stays for a later call.
        ended = waitpid(id_, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0)
        return std::nullopt;
    // Reaped or unknown to waitpid, the id may pass to another process and must not be used again.
    id_ = 0;
    if (ended < 0)
        return std::nullopt;
    return ExitCodeOf(status);
}

void ChildProcess::Detach()
{
    if (!IsRunning())
        return;
    const pid_t id = std::exchange(id_, 0);
    // Only lets the system forget the process when it ends.
    std::thread([id] {
        while (waitpid(id, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}
