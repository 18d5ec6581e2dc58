/*
 * Ends a process in two steps, SIGTERM and then SIGKILL, each followed by a wait of at most the
 * bound, so a call can last about twice that. A process descriptor is opened first, and the
 * signals and waits go through it. The start time is compared before the first signal, to make
 * sure that the descriptor belongs to the process the caller listed.
 */
#include "Platform/Process/UserProcessEnding.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>

namespace {

// The process's descriptor: it names this process only, never a later one
// given the same id.
class ProcessHandle {
public:
    explicit ProcessHandle(pid_t id) : descriptor_(static_cast<int>(syscall(SYS_pidfd_open, id, 0))) {}
    ~ProcessHandle()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    bool Signal(int signal) const { return syscall(SYS_pidfd_send_signal, descriptor_, signal, nullptr, 0) == 0; }

    // True when the process ended within the bound.
    bool AwaitEnd(std::chrono::milliseconds bound) const
    {
        // One deadline for all passes, so that interrupting signals do not lengthen the wait. The
        // descriptor becomes readable when the process ends, which need not be a child of this
        // one.
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd waiting{descriptor_, POLLIN, 0};
            const int ready = poll(&waiting, 1, static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT_MAX)));
            if (ready > 0)
                return true;
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

private:
    int descriptor_;
};

} // namespace

ProcessEnding EndUserProcess(const ProcessEntry& process, std::chrono::milliseconds bound)
{
    if (process.id <= 0 || process.id == getpid())
        return ProcessEnding::NotAllowed;
    const ProcessHandle handle(process.id);
    if (!handle.IsOpen())
        return errno == ESRCH ? ProcessEnding::Gone : ProcessEnding::NotAllowed;
    // Looked at through the open handle: the id cannot pass to another
    // process while it is held.
    const std::optional<ProcessEntry> now = FindUserProcess(process.id);
    // None can mean an ended process or another user's; a look without waiting tells which.
    if (!now)
        return handle.AwaitEnd(std::chrono::milliseconds(0)) ? ProcessEnding::Gone : ProcessEnding::NotAllowed;
    // A different start time means that the id had already passed to another process when the
    // handle was opened.
    if (now->startTime != process.startTime)
        return ProcessEnding::Gone;
    if (!handle.Signal(SIGTERM))
        return errno == ESRCH ? ProcessEnding::Gone : ProcessEnding::NotAllowed;
    if (handle.AwaitEnd(bound))
        return ProcessEnding::Ended;
    // ESRCH here means that the process ended between the timeout and this signal, so SIGTERM was
    // enough.
    if (!handle.Signal(SIGKILL))
        return errno == ESRCH ? ProcessEnding::Ended : ProcessEnding::NotAllowed;
    // Gives the process time to disappear before the caller goes on; the result is Killed whether
    // or not the end was seen.
    handle.AwaitEnd(bound);
    return ProcessEnding::Killed;
}
