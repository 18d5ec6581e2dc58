#pragma once
// A program started with an argument vector (never through a shell), which
// the caller either waits for, within a bound, or lets run on.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    // A process that was neither waited for to its end nor detached is
    // detached: nothing here ever kills it.
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the program at that path (no search of PATH) with the
    // arguments after its own name, which is the path; the environment is
    // this process's. False when it could not be started.
    bool Start(const std::string& program, const std::vector<std::string>& arguments);
    // As Start, but the program reads nothing and writes its standard
    // output and error to the descriptor `output`.
    bool StartWithOutput(const std::string& program, const std::vector<std::string>& arguments, int output);

    bool IsRunning() const { return id_ > 0; }
    pid_t GetId() const { return id_; }

    // Waits at most the bound for the process to end. Its exit code when it
    // ended (128 + the signal when a signal ended it); none while it still
    // runs, or when no process was started.
    std::optional<int> WaitFor(std::chrono::milliseconds bound);

    // Lets the process run on; it is reaped when it ends.
    void Detach();

private:
    // Starts with `output` (when not -1) as its output and error.
    bool Spawn(const std::string& program, const std::vector<std::string>& arguments, int output);

    pid_t id_ = 0;
};
