#include "Hosts/Browser/WholeLines.h"

#include <cerrno>
#include <iostream>
#include <mutex>
#include <unistd.h>

namespace {
// The file behind the process's standard streams; -1 for any other stream.
int FileOf(const std::ostream& out)
{
    if (&out == &std::cout)
        return STDOUT_FILENO;
    if (&out == &std::cerr || &out == &std::clog)
        return STDERR_FILENO;
    return -1;
}

// The standard streams' objects write piece by piece (standard error has
// no buffer, and standard output's flushes a long line in parts): the
// line goes to the file itself, in one call unless the file takes less.
void WriteToFile(int file, const std::string& text)
{
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t done = write(file, text.data() + written, text.size() - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        written += static_cast<size_t>(done);
    }
}
} // namespace

void WriteWholeLine(std::ostream& out, std::string_view line)
{
    std::string one;
    one.reserve(line.size() + 1);
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
            continue;
        if (line[i] == '\n' || line[i] == '\r')
            one += "\\n";
        else
            one += line[i];
    }
    one += '\n';
    WriteWholeText(out, std::move(one));
}

void WriteWholeText(std::ostream& out, std::string text)
{
    // One writer at a time: two long lines of the host's threads never
    // interleave, whatever the file takes at once.
    static std::mutex writing;
    const std::lock_guard hold(writing);
    const int file = FileOf(out);
    if (file < 0) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        return;
    }
    // What the stream still holds goes first, so lines keep their order.
    out.flush();
    WriteToFile(file, text);
}
