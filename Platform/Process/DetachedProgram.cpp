/*
 * Starts a program whose output goes into a pipe, or to /dev/null without a sink, and returns
 * without waiting for it. With a sink, a detached thread owns the pipe's read end, cuts the bytes
 * into lines and calls the sink until the last write end is closed. ChildProcess does the starting
 * and the reaping.
 */
#include "Platform/Process/DetachedProgram.h"

#include "Platform/Process/ChildProcess.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <utility>

namespace {

// Takes off one '\r', so that lines ending in "\r\n" arrive like those ending in '\n'.
void TellLine(const ProgramOutputSink& output, std::string_view line)
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    output(line);
}

// Reads to the end, handing on each line; the descriptor is closed.
void ReadLines(int descriptor, const ProgramOutputSink& output) noexcept
{
    try {
        std::string pending;
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            // 0 comes once each write end is closed; a read error ends the loop in the same way.
            if (got <= 0)
                break;
            for (const char c : std::string_view(buffer, static_cast<size_t>(got))) {
                if (c == '\n') {
                    TellLine(output, pending);
                    pending.clear();
                    continue;
                }
                pending += c;
                // Keeps the memory for an endless line bounded: 5000 characters and a '\n' reach
                // the sink as 4096 and then 904.
                if (pending.size() == kProgramOutputLineLimit) {
                    output(pending);
                    pending.clear();
                }
            }
        }
        // Output that ends without a '\n' still has its last line told.
        if (!pending.empty())
            TellLine(output, pending);
    } catch (...) {
        // A sink that fails loses the rest of the output, nothing else.
    }
    close(descriptor);
}

} // namespace

bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments,
                          ProgramOutputSink output)
{
    int ends[2] = {-1, -1};
    if (output) {
        // Close-on-exec keeps both ends out of the started program; the copies made as its output
        // and error do not carry the flag.
        if (pipe2(ends, O_CLOEXEC) != 0)
            return false;
    } else {
        ends[1] = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (ends[1] < 0)
            return false;
    }
    ChildProcess process;
    const bool started = process.StartWithOutput(program, arguments, ends[1]);
    // This process's copy of the write end has to go, or the reading thread would never see the
    // end of the output.
    close(ends[1]);
    if (!started) {
        if (ends[0] >= 0)
            close(ends[0]);
        return false;
    }
    process.Detach();
    if (output) {
        try {
            std::thread([descriptor = ends[0], output = std::move(output)] { ReadLines(descriptor, output); }).detach();
        } catch (...) {
            // No thread to read: the program's writes fail instead of blocking.
            close(ends[0]);
        }
    }
    return true;
}
