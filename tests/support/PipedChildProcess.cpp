/*
 * Starts a program with posix_spawn, its standard input and output joined to two pipes, and talks
 * to it line by line. WriteLine feeds the child's input, and ReadLine gathers output in buffered_
 * until a line is complete. The child is reaped once, by IsRunning, CloseInputAndWait or the
 * destructor; the first two keep the result in status_. Once status_ is set, pid_ is neither
 * waited for nor signalled again, since the system may give that number to another process.
 */
#include "tests/support/PipedChildProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kReadBoundMilliseconds = 60000;
constexpr int kEndBoundMilliseconds = 120000;

// The pointers lead into the caller's strings, so the arguments must stay alive and unchanged
// until the spawn call returns.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& arguments)
{
    std::vector<char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

int ExitStatusOf(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Waits for the child to end, at most the bound; false when it still runs.
bool AwaitEnd(pid_t pid, int boundMilliseconds)
{
    // A pidfd becomes readable when its process ends, so poll can wait for that with a bound,
    // which waitpid does not offer. The poll does not reap the child; the caller's waitpid still
    // has to.
    const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0)
        return true; // no way to wait with a bound here: the blocking wait follows
    pollfd ended{descriptor, POLLIN, 0};
    int ready = 0;
    do
        ready = poll(&ended, 1, boundMilliseconds);
    while (ready < 0 && errno == EINTR);
    close(descriptor);
    return ready > 0;
}

} // namespace

PipedChildProcess::PipedChildProcess(const std::vector<std::string>& arguments)
{
    // Close-on-exec keeps the original pipe ends out of the child, while the dup2 copies on its
    // standard streams stay open. Otherwise the child would hold the write end of its own input
    // and never see it end.
    int toChild[2];
    int fromChild[2];
    if (arguments.empty() || pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<char*> argv = ArgumentPointers(arguments);
    pid_t pid = -1;
    // The first argument is used as the path of the program as it stands, without a search of
    // PATH.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here also when the spawn failed. If this process kept the
    // output's write end, ReadLine would never see the end of the output.
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
}

PipedChildProcess::~PipedChildProcess()
{
    if (input_ >= 0)
        close(input_);
    if (output_ >= 0)
        close(output_);
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

bool PipedChildProcess::WriteLine(const std::string& line)
{
    const std::string bytes = line + "\n";
    size_t written = 0;
    while (input_ >= 0 && written < bytes.size()) {
        // A pipe may take just part of the line, so the loop goes on from the bytes already
        // written.
        const ssize_t count = write(input_, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<size_t>(count);
    }
    return written == bytes.size();
}

std::optional<std::string> PipedChildProcess::ReadLine()
{
    for (;;) {
        const size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        // The bound applies to each wait for more bytes, not to the whole line.
        pollfd ready{output_, POLLIN, 0};
        if (output_ < 0 || poll(&ready, 1, kReadBoundMilliseconds) <= 0)
            return std::nullopt;
        char chunk[4096];
        const ssize_t count = read(output_, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        // A count of zero is the end of the output. Bytes after the last line feed stay in
        // buffered_ and are not returned as a line.
        if (count <= 0)
            return std::nullopt;
        buffered_.append(chunk, static_cast<size_t>(count));
    }
}

bool PipedChildProcess::Signal(int signal)
{
    return IsRunning() && kill(pid_, signal) == 0;
}

bool PipedChildProcess::IsRunning()
{
    if (pid_ <= 0 || status_)
        return false;
    int status = 0;
    // With WNOHANG the call gives 0 while the child still runs. When it gives the pid the child is
    // reaped, so its status must be kept now.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = ExitStatusOf(status);
        return false;
    }
    return true;
}

int PipedChildProcess::CloseInputAndWait()
{
    // The input is closed before the wait, because a child that reads to the end of its input
    // would otherwise not finish.
    if (input_ >= 0) {
        close(input_);
        input_ = -1;
    }
    if (pid_ > 0 && !status_) {
        // A child that never ends fails its test instead of hanging it.
        if (!AwaitEnd(pid_, kEndBoundMilliseconds))
            kill(pid_, SIGKILL);
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_)
            status_ = ExitStatusOf(status);
    }
    // Also -1 when no child was started. A second call returns the status kept by the first.
    return status_.value_or(-1);
}
