/*
 * Plays one presentation in a child host process and samples its resident memory from outside on a
 * fixed schedule. SoakHost starts the child with its output going to a file, takes the readings,
 * ends the child if it still runs and then reads the file back. Once HasEnded has returned true
 * the child is reaped and its pid may pass to another process, so `ended` keeps the pid from being
 * used again.
 */
#include "bench/HostSoakRun.h"

#include "bench/PeakMemory.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// More frames than any soak lasts: the run is ended from here.
constexpr const char* kManyFrames = "1000000";
constexpr auto kEndingLimit = std::chrono::seconds(10);
constexpr auto kEndingPoll = std::chrono::milliseconds(50);

pid_t StartHost(const std::string& host, const std::string& presentation, const std::string& outputFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Has to follow the open: both streams then share one file offset, so neither overwrites the
    // other's lines.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> words = {host, "--headless", "--quiet", "--frames", kManyFrames, presentation};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, host.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

bool HasEnded(pid_t pid)
{
    int status = 0;
    // With WNOHANG this gives 0 while the child still runs.
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Asks the host to end, and makes it once it has had its time.
void EndHost(pid_t pid)
{
    if (kill(pid, SIGTERM) != 0)
        return;
    const auto limit = std::chrono::steady_clock::now() + kEndingLimit;
    while (std::chrono::steady_clock::now() < limit) {
        if (HasEnded(pid))
            return;
        std::this_thread::sleep_for(kEndingPoll);
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait below comes to an end.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::vector<std::string> ReadLines(const std::string& file)
{
    std::vector<std::string> lines;
    std::ifstream input(file);
    for (std::string line; std::getline(input, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

HostSoakFigures SoakHost(const std::string& host, const std::string& presentation, const std::string& outputFile,
                         std::chrono::seconds every, int count)
{
    HostSoakFigures figures;
    const pid_t pid = StartHost(host, presentation, outputFile);
    if (pid <= 0)
        return figures;
    bool ended = false;
    const auto start = std::chrono::steady_clock::now();
    for (int reading = 1; reading <= count; ++reading) {
        // Counted from the start, so the time a reading takes does not add up: with `every` at 15
        // s, the third is due at 45 s.
        std::this_thread::sleep_until(start + every * reading);
        ended = ended || HasEnded(pid);
        figures.residentBytes.push_back(ended ? 0 : PeakMemory::ResidentOf(pid));
    }
    figures.playedThrough = !ended;
    if (!ended)
        EndHost(pid);
    // Read after the host has ended, so its last lines are included.
    figures.lines = ReadLines(outputFile);
    return figures;
}
