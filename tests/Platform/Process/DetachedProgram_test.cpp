#include "Platform/Process/DetachedProgram.h"

#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The lines a program's output sink was told, from its reading thread.
struct HeardLines {
    std::mutex lock;
    Lines lines;

    Lines Copy()
    {
        std::lock_guard hold(lock);
        return lines;
    }
};

ProgramOutputSink Into(const std::shared_ptr<HeardLines>& heard)
{
    return [heard](std::string_view line) {
        std::lock_guard hold(heard->lock);
        heard->lines.emplace_back(line);
    };
}

// Its output and its errors come line by line, a carriage return before a
// line end dropped, a line past the limit in pieces and the last one
// without its line end too; its input gives nothing.
TEST(DetachedProgramTest, ItsOutputAndErrorsComeLineByLineAndItsInputIsEmpty)
{
    const std::string script = "echo first; echo 'to errors' >&2; printf 'dos\\r\\n'; "
                               "if read typed; then echo \"read $typed\"; else echo 'read nothing'; fi; "
                               "head -c " + std::to_string(kProgramOutputLineLimit + 3) +
                               " /dev/zero | tr '\\0' x; echo; printf last";
    const auto heard = std::make_shared<HeardLines>();
    ASSERT_TRUE(StartDetachedProgram("/bin/sh", {"-c", script}, Into(heard)));
    const Lines expected = {"first", "to errors", "dos", "read nothing", std::string(kProgramOutputLineLimit, 'x'),
                            "xxx", "last"};
    EXPECT_TRUE(WaitUntil([&] { return heard->Copy().size() >= expected.size(); }));
    EXPECT_EQ(heard->Copy(), expected);
}

// Without a sink the output goes nowhere: the program still runs to its end.
TEST(DetachedProgramTest, WithoutASinkTheProgramRunsOnAndWritesNowhere)
{
    TempDirectory directory;
    const std::string marker = directory.FilePath("ended").string();
    ASSERT_TRUE(StartDetachedProgram("/bin/sh", {"-c", "echo gone; echo gone >&2; echo ended > \"$0\"", marker},
                                     nullptr));
    EXPECT_TRUE(WaitUntil([&] { return TempDirectory::ReadFile(marker) == "ended\n"; }));
}

TEST(DetachedProgramTest, AProgramThatCannotRunIsNotStarted)
{
    const auto heard = std::make_shared<HeardLines>();
    EXPECT_FALSE(StartDetachedProgram("/nonexistent/program", {}, Into(heard)));
    EXPECT_FALSE(StartDetachedProgram("/nonexistent/program", {}, nullptr));
}

} // namespace
