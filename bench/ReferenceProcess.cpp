#include "bench/ReferenceProcess.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ReferenceProcess::ReferenceProcess(const std::string& program, const std::vector<std::string>& arguments)
{
    // A child that died makes the next request fail, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    int toChild[2];
    int fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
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
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t id = -1;
    const bool spawned = posix_spawn(&id, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (!spawned) {
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    id_ = id;
    requests_ = toChild[1];
    answers_ = fdopen(fromChild[0], "r");
    if (!answers_)
        close(fromChild[0]);
}

ReferenceProcess::~ReferenceProcess()
{
    if (requests_ >= 0)
        close(requests_);
    if (answers_)
        std::fclose(answers_);
    if (id_ > 0) {
        int status = 0;
        waitpid(id_, &status, 0);
    }
}

std::optional<RunTimes> ReferenceProcess::RunBatch()
{
    if (id_ <= 0 || !answers_ || write(requests_, "batch\n", 6) != 6)
        return std::nullopt;
    char line[256];
    if (!std::fgets(line, sizeof line, answers_))
        return std::nullopt;
    double seconds[3] = {};
    const char* at = line;
    const char* const end = line + std::strlen(line);
    for (double& value : seconds) {
        while (at < end && *at == ' ')
            ++at;
        const auto parsed = std::from_chars(at, end, value);
        if (parsed.ec != std::errc())
            return std::nullopt;
        at = parsed.ptr;
    }
    return RunTimes{seconds[0], seconds[1], seconds[2]};
}
