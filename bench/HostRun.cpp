/*
 * Runs the host program as a child process, once to register and then once for each measurement.
 * UseOwnRegistryStore changes this process's own environment, which later spawns here pass on
 * through `environ`, so it has to come before RunHostOnce for the runs to use that store.
 * RunHostOnce takes the child's standard output through a pipe, stamps the lines as they arrive,
 * reads to the end of the output and only then reaps the child for its exit status and peak
 * memory.
 */
#include "bench/HostRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

bool UseOwnRegistryStore(const std::string& host, const std::string& root)
{
    if (setenv("TUVIK_ROOT", root.c_str(), 1) != 0)
        return false;
    std::string program = host;
    std::string option = "--register";
    char* argv[] = {program.data(), option.data(), nullptr};
    // Standard output carries the benchmark's report alone: what the host
    // says goes to standard error.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, host.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

HostRunFigures RunHostOnce(const std::string& host, const std::string& presentation, const std::string& snapshot,
                           int frames)
{
    HostRunFigures figures;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return figures;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::string frameCount = std::to_string(frames);
    std::vector<std::string> words = {host, "--headless", "--frames", frameCount, "--snapshot", snapshot, presentation};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, host.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child holds its own copy of the write end. Were this one left open, the reading loop
    // would never see the end of the output and would hang.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return figures;
    }
    FILE* output = fdopen(pipeEnds[0], "r");
    char buffer[4096];
    std::optional<std::chrono::steady_clock::time_point> loading;
    while (output && std::fgets(buffer, sizeof buffer, output)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        const auto now = std::chrono::steady_clock::now();
        if (!loading && line.rfind("tuvik-host: loading ", 0) == 0)
            loading = now;
        if (!figures.finished && line.rfind("tuvik-host: wrote ", 0) == 0) {
            figures.finished = true;
            figures.secondsToSnapshot = std::chrono::duration<double>(now - start).count();
            // A host that printed no loading line before its snapshot line is timed from the start
            // instead.
            figures.secondsFromLoadToSnapshot = std::chrono::duration<double>(now - loading.value_or(start)).count();
        }
        // Reading goes on past the snapshot line, so the host cannot block on a full pipe while it
        // closes.
        figures.lines.push_back(std::move(line));
    }
    if (output)
        std::fclose(output);
    int status = 0;
    rusage usage{};
    // A failing exit undoes `finished` even when the snapshot was written. wait4 gives the usage
    // along with the status.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        figures.finished = false;
    figures.secondsToExit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux gives ru_maxrss in kilobytes: 2048 becomes 2097152 bytes.
    figures.peakBytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
    return figures;
}
