#pragma once
// A program a test runs beside itself, started from an argument vector
// (never a shell), with its standard input and output as pipes the test
// writes and reads line by line. Every read is bounded far beyond a healthy
// run, so a broken helper fails the test instead of hanging it. The child
// is killed and reaped when the object goes.
#include <optional>
#include <string>
#include <vector>

class PipedChildProcess {
public:
    // False from IsStarted when the program could not be started.
    explicit PipedChildProcess(const std::vector<std::string>& arguments);
    ~PipedChildProcess();
    PipedChildProcess(const PipedChildProcess&) = delete;
    PipedChildProcess& operator=(const PipedChildProcess&) = delete;

    bool IsStarted() const { return pid_ > 0; }
    bool WriteLine(const std::string& line);
    // The next line without its line feed; none at the end of the output or
    // after the bound.
    std::optional<std::string> ReadLine();
    // Still running (not ended and not reaped).
    bool IsRunning();
    // Sends it the signal; false when it is not running.
    bool Signal(int signal);
    // Closes its input and waits for it to end (killed past a bound far
    // beyond a healthy run); its exit status, or -1 when it was ended by a
    // signal.
    int CloseInputAndWait();

private:
    int pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffered_;
    std::optional<int> status_;
};
