// Several processes on one store: the writer program runs beside the test.
#include "Platform/Registry/Registry.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// Passed on by Spawn, so that the writer runs with the test's own environment and finds the root
// directory set there.
extern char** environ;

namespace {

constexpr const char* TestKey = "Software\\Tuvik\\ProcessTest";

// Starts the writer program with its path as the first argument. The arguments are taken by value
// because argv points into their strings; the insert comes first, since moving strings later would
// leave those pointers stale.
pid_t Spawn(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), TUVIK_REGISTRY_WRITER_PATH);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, with 0 for success.
    EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    return pid;
}

// Waits for the child and turns both kinds of end into one number: its exit code, or 128 plus the
// signal, so SIGKILL gives 137. Works once per child, as the wait also reaps it; a failed wait
// gives -1.
int ExitCode(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class ThreadedRegistryProcesses : public ::testing::Test {
protected:
    ScopedTuvikRoot root_;
};

TEST_F(ThreadedRegistryProcesses, TwoWritersAtOnceBothKeepEveryWrite)
{
    constexpr int Count = 200;
    // Both writers are started before either is waited for, so that their writes can overlap.
    const pid_t first = Spawn({"values", "first", std::to_string(Count)});
    const pid_t second = Spawn({"values", "second", std::to_string(Count)});
    ASSERT_EQ(ExitCode(first), 0);
    ASSERT_EQ(ExitCode(second), 0);

    HKEY key{};
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, TestKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    uint32_t values = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, &values, nullptr, nullptr), ERROR_SUCCESS);
    // The prefixes keep the names apart, so 2 * 200 = 400 values must be there; a lost write would
    // leave fewer.
    EXPECT_EQ(values, 2u * Count);
    for (const char* prefix : {"first", "second"}) {
        // A sample is enough after the count: 0, 37, 74, 111, 148 and 185 for each writer.
        for (int i = 0; i < Count; i += 37) {
            uint32_t value = 0;
            uint32_t size = sizeof(value);
            const std::string name = prefix + std::to_string(i);
            ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, reinterpret_cast<uint8_t*>(&value), &size),
                      ERROR_SUCCESS)
                << name;
            EXPECT_EQ(value, static_cast<uint32_t>(i));
        }
    }
    RegCloseKey(key);
}

TEST_F(ThreadedRegistryProcesses, AWriterKilledMidWriteLeavesTheOldOrTheNewValue)
{
    constexpr size_t Size = 1 << 20;
    // The fixed seed repeats the same delays in each run.
    std::mt19937 random(38);
    std::vector<uint8_t> bytes(Size);
    for (int round = 0; round < 10; ++round) {
        const pid_t writer = Spawn({"flip", std::to_string(Size)});
        // Wait for the first complete value, then kill at a random moment.
        HKEY key{};
        // At most 2000 tries with 5 ms between them, about ten seconds.
        for (int tries = 0; tries < 2000; ++tries) {
            if (RegOpenKeyEx(HKEY_CURRENT_USER, TestKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
                uint32_t size = 0;
                if (RegQueryValueEx(key, "Flip", nullptr, nullptr, &size) == ERROR_SUCCESS)
                    break;
                // The key can exist before its value does. Resetting the handle lets the check
                // behind the loop tell that no value came.
                RegCloseKey(key);
                key = HKEY{};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_NE(key, HKEY{}) << "the writer never wrote";
        // A delay of 0 to 29999 microseconds makes the kill land at different points of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ASSERT_EQ(kill(writer, SIGKILL), 0);
        EXPECT_EQ(ExitCode(writer), 128 + SIGKILL);

        uint32_t type = 0;
        uint32_t size = Size;
        ASSERT_EQ(RegQueryValueEx(key, "Flip", &type, bytes.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_BINARY);
        ASSERT_EQ(size, Size);
        const uint8_t first = bytes[0];
        EXPECT_TRUE(first == 'A' || first == 'B');
        // Each complete value is one byte repeated, so a single differing byte would mean a
        // half-written value.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), first), static_cast<std::ptrdiff_t>(Size));
        // And the store still takes writes.
        const uint32_t marker = static_cast<uint32_t>(round);
        HKEY writable{};
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, TestKey, 0, KEY_WRITE, &writable), ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueEx(writable, "Round", REG_DWORD, reinterpret_cast<const uint8_t*>(&marker),
                                sizeof(marker)),
                  ERROR_SUCCESS);
        RegCloseKey(writable);
        RegCloseKey(key);
    }
}

} // namespace
