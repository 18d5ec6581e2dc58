/*
 * Checks how lines of a process's maps and stat text are parsed, how the processes that map a
 * given file are found, and how one of them is ended. The parsing tests feed fixed text. The
 * others start shell children, wait until the child shows up as a user of /bin/sleep, look up its
 * ProcessEntry and pass that to EndUserProcess. The wait has to come first, because the child is
 * still the shell until its exec is done.
 */
#include "Platform/Process/MappedFileUsers.h"
#include "Platform/Process/UserProcessEnding.h"

#include "Platform/Process/ChildProcess.h"
#include "tests/support/WaitUntil.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

namespace {

struct MapsCase {
    const char* line;
    std::optional<FileIdentity> file;
};

TEST(MappedFileUsers, ReadsTheMappedFileOfAMapsLine)
{
    // Device numbers are read as hexadecimal and the inode as decimal: fd:1a gives 0xfd and 0x1a,
    // while 42 stays 42. The path is not needed. A line with device 00:00 and inode 0 has no file
    // behind it, and an inode too big for 64 bits is refused rather than cut.
    const MapsCase cases[] = {
        {"7f0000000000-7f0000001000 r-xp 00000000 08:01 1234567 /usr/lib/libc.so.6", FileIdentity{8, 1, 1234567}},
        {"7f0000000000-7f0000001000 r--p 00001000 fd:1a 42 /path with spaces (deleted)", FileIdentity{0xfd, 0x1a, 42}},
        {"7f0000000000-7f0000001000 r--s 00000000 103:02 99", FileIdentity{0x103, 2, 99}},
        {"7ffc00000000-7ffc00021000 rw-p 00000000 00:00 0 [stack]", std::nullopt},
        {"7f0000000000-7f0000001000 rw-p 00000000 00:00 0", std::nullopt},
        {"7f0000000000-7f0000001000 r-xp 00000000 0801 1234 /no/colon", std::nullopt},
        {"7f0000000000-7f0000001000 r-xp 00000000 08:zz 1234 /bad/minor", std::nullopt},
        {"7f0000000000-7f0000001000 r-xp 00000000 08:01 12x4 /bad/inode", std::nullopt},
        {"7f0000000000-7f0000001000 r-xp 00000000 08:01 99999999999999999999999 /too/big", std::nullopt},
        {"7f0000000000-7f0000001000 r-xp 00000000 08:01", std::nullopt},
        {"", std::nullopt},
        {"                ", std::nullopt},
    };
    for (const MapsCase& entry : cases)
        EXPECT_EQ(ParseMapsLine(entry.line), entry.file) << entry.line;
}

TEST(MappedFileUsers, ReadsTheNameAndStartTimeOfAStatLine)
{
    // Fills stat fields 3 to 21 with their own numbers, so the next number appended is field 22,
    // the start time. Reading one field too early would give 21 and one too late 23, not 98765.
    std::string fields;
    for (int number = 3; number <= 21; ++number)
        fields += " " + std::to_string(number);
    const std::optional<ProcessEntry> plain = ParseProcessStat(12, "12 (sleep)" + fields + " 98765 23 24");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "sleep");
    EXPECT_EQ(plain->startTime, 98765u);
    EXPECT_EQ(plain->id, 12);
    // A name may hold blanks and parentheses: it ends at the last one.
    const std::optional<ProcessEntry> odd = ParseProcessStat(13, "13 (a) b (c)" + fields + " 5");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->name, "a) b (c");
    EXPECT_EQ(odd->startTime, 5u);

    // In turn: no parentheses, a line that ends at field 21, no closing parenthesis, a closing one
    // ahead of the opening one, and an empty line.
    for (const std::string& bad : {std::string("12 sleep") + fields + " 5", "12 (sleep)" + fields,
                                   "12 (sleep" + fields + " 5", ")12 (" + fields + " x", std::string()})
        EXPECT_FALSE(ParseProcessStat(12, bad)) << bad;
}

// A child that runs the given shell line.
ChildProcess StartShell(const std::string& line)
{
    ChildProcess child;
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(child.Start("/bin/sh", {"-c", line}));
    return child;
}

// Looks the program up by its device and inode, then searches the processes that map that file for
// the id. A program that cannot be identified counts as not mapped.
bool MapsProgram(pid_t id, const char* program)
{
    const std::optional<FileIdentity> file = IdentifyFile(program);
    if (!file)
        return false;
    const std::vector<ProcessEntry> users = FindProcessesMapping({*file});
    return std::any_of(users.begin(), users.end(), [&](const ProcessEntry& user) { return user.id == id; });
}

TEST(MappedFileUsers, FindsTheProcessesOfThisUserThatMapAFileButNeverItself)
{
    // exec replaces the shell but keeps its process id, so the id of the started child becomes
    // that of sleep.
    ChildProcess sleeper = StartShell("exec /bin/sleep 60");
    ASSERT_TRUE(WaitUntil([&] { return MapsProgram(sleeper.GetId(), "/bin/sleep"); }));
    const std::optional<ProcessEntry> entry = FindUserProcess(sleeper.GetId());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "sleep");
    EXPECT_FALSE(MapsProgram(sleeper.GetId(), "/bin/sh")) << "the shell was replaced by the program";

    // This process maps its own program, and is never listed.
    char self[4096] = {};
    // readlink writes no closing zero; the zeroed array and the size less one leave one in place.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_FALSE(MapsProgram(getpid(), self));
    EXPECT_TRUE(FindProcessesMapping({}).empty());
    EXPECT_FALSE(IdentifyFile("/no/such/file"));

    // The minute is only an upper bound: sleep dies of SIGTERM, so the answer is Ended. WaitFor
    // reports a death by signal as 128 plus its number, here 128 + 15 = 143.
    EXPECT_EQ(EndUserProcess(*entry, std::chrono::minutes(1)), ProcessEnding::Ended);
    EXPECT_EQ(sleeper.WaitFor(std::chrono::minutes(1)), 128 + SIGTERM);
}

TEST(MappedFileUsers, AProcessThatIgnoresTheRequestIsKilledAfterTheBound)
{
    // An ignored signal stays ignored across exec, so sleep outlives SIGTERM. After 200 ms SIGKILL
    // follows, which no process can ignore, and the exit status is 128 + 9 = 137.
    ChildProcess stubborn = StartShell("trap '' TERM; exec /bin/sleep 60");
    ASSERT_TRUE(WaitUntil([&] { return MapsProgram(stubborn.GetId(), "/bin/sleep"); }));
    const std::optional<ProcessEntry> entry = FindUserProcess(stubborn.GetId());
    ASSERT_TRUE(entry);
    EXPECT_EQ(EndUserProcess(*entry, std::chrono::milliseconds(200)), ProcessEnding::Killed);
    EXPECT_EQ(stubborn.WaitFor(std::chrono::minutes(1)), 128 + SIGKILL);
}

TEST(MappedFileUsers, OnlyTheListedProcessIsEverSignalled)
{
    ChildProcess sleeper = StartShell("exec /bin/sleep 60");
    ASSERT_TRUE(WaitUntil([&] { return MapsProgram(sleeper.GetId(), "/bin/sleep"); }));
    std::optional<ProcessEntry> entry = FindUserProcess(sleeper.GetId());
    ASSERT_TRUE(entry);

    // The same id with another start time is another process.
    ProcessEntry other = *entry;
    other.startTime += 1;
    EXPECT_EQ(EndUserProcess(other, std::chrono::milliseconds(200)), ProcessEnding::Gone);
    // The start time 0 is made up, yet the answer is NotAllowed and not Gone: the refusal of the
    // own id comes ahead of a mismatch.
    ProcessEntry self{getpid(), 0, "self"};
    EXPECT_EQ(EndUserProcess(self, std::chrono::milliseconds(200)), ProcessEnding::NotAllowed);
    EXPECT_TRUE(sleeper.IsRunning());
    // A wait of zero only asks, and no status means that the sleeper is still running.
    EXPECT_FALSE(sleeper.WaitFor(std::chrono::milliseconds(0)).has_value()) << "the sleeper was signalled";

    EXPECT_EQ(EndUserProcess(*entry, std::chrono::minutes(1)), ProcessEnding::Ended);
    // Waiting for the child also removes it from the process table, so the old entry then names
    // nobody.
    ASSERT_TRUE(sleeper.WaitFor(std::chrono::minutes(1)).has_value());
    EXPECT_EQ(EndUserProcess(*entry, std::chrono::milliseconds(200)), ProcessEnding::Gone);
}

} // namespace
