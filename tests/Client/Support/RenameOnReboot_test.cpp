/*
 * Checks the list of file renames and deletions put off until the next start. MoveFileOnReboot
 * writes a line of the form target=source, or NUL=path for a deletion, at the top of the list's
 * [Rename] section; ApplyPendingRenames later works through that section from the oldest line and
 * removes it. Both sides confine themselves to the install prefix, and the tests compare the list
 * file byte by byte.
 */
#include "Client/Support/ClientPaths.h"
#include "Client/Support/RenameOnReboot.h"

#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

class RenameOnRebootTest : public ::testing::Test {
protected:
    std::string InPrefix(const std::string& name) const { return root_.GetPath().string() + "/" + name; }
    // Returns the raw bytes, so the CRLF line ends are part of what the tests compare.
    std::string List() const { return TempDirectory::ReadFile(GetRenameListPath().GetText()); }
    // Opens in binary mode and replaces the whole file; some tests use it to plant a list of their
    // own.
    void Write(const std::string& path, const std::string& bytes) const
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    ScopedTuvikRoot root_;
};

TEST_F(RenameOnRebootTest, TheListIsMadeWithItsHeaderAndTheNewestLineGoesFirst)
{
    Write(InPrefix("a.new"), "new a");
    ASSERT_TRUE(MoveFileOnReboot(InPrefix("a.new").c_str(), InPrefix("a").c_str()));
    EXPECT_EQ(List(), "[Rename]\r\n" + InPrefix("a") + "=" + InPrefix("a.new") + "\r\n");
    // A null target asks for deletion. The new line goes right below the header, ahead of the
    // earlier rename.
    ASSERT_TRUE(MoveFileOnReboot(InPrefix("b").c_str(), nullptr));
    EXPECT_EQ(List(), "[Rename]\r\nNUL=" + InPrefix("b") + "\r\n" + InPrefix("a") + "=" + InPrefix("a.new") + "\r\n");
}

TEST_F(RenameOnRebootTest, AnExistingSectionKeepsTheRestOfTheFile)
{
    // The header is in lower case and sits between two other sections. It must be recognised as it
    // stands, not joined by a second one, and its neighbours must stay untouched.
    Write(GetRenameListPath().GetText(), "[Other]\r\nx=1\r\n[rename]\r\nNUL=" + InPrefix("old") + "\r\n[Last]\r\n");
    ASSERT_TRUE(MoveFileOnReboot(InPrefix("c").c_str(), nullptr));
    EXPECT_EQ(List(), "[Other]\r\nx=1\r\n[rename]\r\nNUL=" + InPrefix("c") + "\r\nNUL=" + InPrefix("old")
                          + "\r\n[Last]\r\n");
}

TEST_F(RenameOnRebootTest, PathsOutsideThePrefixOrThatBreakTheListAreRefused)
{
    TempDirectory elsewhere;
    const std::string outside = elsewhere.FilePath("x").string();
    // Besides paths outside the prefix, this covers dot and empty parts, and the = and newline
    // characters that would split or end a line in the list.
    const std::string cases[] = {outside, InPrefix("../x"), InPrefix("a/./b"), InPrefix("a//b"), InPrefix("a=b"),
                                 InPrefix("a\nb"), "relative", ""};
    for (const std::string& path : cases) {
        EXPECT_FALSE(MoveFileOnReboot(path.c_str(), nullptr)) << path;
        // A bad path must be refused as the target too, even when the source is fine.
        EXPECT_FALSE(MoveFileOnReboot(InPrefix("fine").c_str(), path.c_str())) << path;
    }
    // A refused call may not even create the list file.
    EXPECT_FALSE(std::filesystem::exists(GetRenameListPath().GetText()));
}

TEST_F(RenameOnRebootTest, TheNextStartDoesTheRenamesOldestFirstAndOnlyInsideThePrefix)
{
    Write(InPrefix("engine.new"), "new engine");
    Write(InPrefix("engine"), "old engine");
    Write(InPrefix("stale"), "stale");
    ASSERT_TRUE(MoveFileOnReboot(InPrefix("engine.new").c_str(), InPrefix("engine").c_str()));
    ASSERT_TRUE(MoveFileOnReboot(InPrefix("stale").c_str(), nullptr));
    // A line planted by hand that reaches outside is dropped.
    TempDirectory elsewhere;
    const std::string victim = elsewhere.WriteFile("victim", "keep me").string();
    const std::string list = List();
    // The planted lines try both directions: deleting the outside file, and moving it into the
    // prefix.
    Write(GetRenameListPath().GetText(),
          "[Keep]\r\nk=v\r\n" + list + "NUL=" + victim + "\r\n" + InPrefix("taken") + "=" + victim + "\r\n");

    // Counts the rename and the deletion that were carried out; the two dropped lines do not add
    // to it. Taking the oldest first matters when two entries share a target, since the newest
    // must win.
    EXPECT_EQ(ApplyPendingRenames(), 2);
    EXPECT_EQ(TempDirectory::ReadFile(InPrefix("engine")), "new engine");
    EXPECT_FALSE(std::filesystem::exists(InPrefix("engine.new")));
    EXPECT_FALSE(std::filesystem::exists(InPrefix("stale")));
    EXPECT_EQ(TempDirectory::ReadFile(victim), "keep me");
    EXPECT_FALSE(std::filesystem::exists(InPrefix("taken")));
    // The [Rename] section is gone, dropped lines included, while the foreign section stays. The
    // second call therefore finds nothing to do.
    EXPECT_EQ(List(), "[Keep]\r\nk=v\r\n");
    EXPECT_EQ(ApplyPendingRenames(), 0);
}

// Gives each thread and line a path of its own inside the prefix, so a lost line can be traced to
// its writer.
std::string LinePath(const ScopedTuvikRoot& root, int thread, int line)
{
    return root.GetPath().string() + "/f" + std::to_string(thread) + "-" + std::to_string(line);
}

// Adding a line means reading the list and writing it back, so two callers that overlap could lose
// one another's entry. Six threads add 15 lines each, and all 90 must be accepted and found in the
// list.
TEST(ThreadedRenameList, SchedulersThatRaceEachKeepTheirLines)
{
    ScopedTuvikRoot root;
    constexpr int kThreads = 6;
    constexpr int kLines = 15;
    std::vector<std::thread> threads;
    std::atomic<int> scheduled{0};
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, thread] {
            for (int line = 0; line < kLines; ++line) {
                const std::string path = LinePath(root, thread, line);
                // Counted here and checked after the join, so a refused call is told apart from a
                // line that was accepted and then overwritten.
                scheduled += MoveFileOnReboot(path.c_str(), nullptr) ? 1 : 0;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(scheduled.load(), kThreads * kLines);
    const std::string list = TempDirectory::ReadFile(GetRenameListPath().GetText());
    for (int thread = 0; thread < kThreads; ++thread)
        for (int line = 0; line < kLines; ++line) {
            const std::string path = LinePath(root, thread, line);
            // The line end is part of the search, because f0-1 would otherwise also match inside
            // f0-10.
            EXPECT_NE(list.find("NUL=" + path + "\r\n"), std::string::npos) << path;
        }
}

} // namespace
