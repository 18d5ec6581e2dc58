// The page host and the registry stores against what users and processes do
// to them: a registration cut short at any moment, several hosts starting at
// once on a new root, stores that cannot be read or written.
#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ClassesRootText.h"
#include "Client/Control/ControlRegistrationKeys.h"
#include "Client/Control/TuvikClientIds.h"
#include "tests/Hosts/Browser/TuvikHostRun.h"
#include "tests/support/DamagedStoreFile.h"
#include "tests/support/EchoingPresentation.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

bool Says(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class HostStoreTest : public TuvikHostTest {
protected:
    // Points TUVIK_ROOT (and so this process's store calls) at a new root
    // of the test's own; its path.
    std::filesystem::path NewRoot(const std::string& name)
    {
        const std::filesystem::path folder = root.GetPath() / name;
        std::filesystem::create_directories(folder);
        setenv("TUVIK_ROOT", folder.c_str(), 1);
        return folder;
    }

    std::string PlayShow(const std::string& environment = "")
    {
        // Bounded: a host left waiting on the store fails rather than hangs.
        const HostRun run = RunHostWithin(600, "--headless --frames 1 " + Quoted(show_), environment);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return run.output;
    }

    TempDirectory directory_;
    const std::string show_ = WriteEchoingPresentation(directory_.GetPath()).string();
};

// Whole: every value the control's registration writes, naming this build's
// library. None: neither its class nor its ProgID.
bool IsWhole()
{
    return !MissingControlRegistrationValue() && RegisteredServerPath(CLSID_TuvikClient2) == TUVIK_ENGINE_LIBRARY_PATH;
}

bool IsAbsent()
{
    return !GetClassesRootText(ControlClassKey(), "") &&
           !GetClassesRootText(std::string(kTuvikClientIndependentProgId) + "\\CLSID", "");
}

// tuvik-host --register ended by SIGKILL at its Nth call into the stores,
// N drawn from a fixed seed over every call a whole registration makes, on
// a new root and over a registration already there: the store holds the
// whole registration or none, and the next run registers when it must and
// plays.
TEST_F(HostStoreTest, ARegistrationKilledAtAnyCallIntoTheStoreIsWholeOrAbsentAndTheNextRunPlays)
{
    const std::string killer = std::string("LD_PRELOAD=") + Quoted(TUVIK_STORE_CALL_KILLER_PATH);
    const std::string counted = directory_.FilePath("calls.txt").string();
    NewRoot("counted");
    ASSERT_EQ(RunHost("--register", killer + " TUVIK_TEST_STORE_CALLS_FILE=" + Quoted(counted)).exitCode, 0);
    const long calls = std::atol(TempDirectory::ReadFile(counted).c_str());
    ASSERT_GT(calls, 10) << "the preloaded counter saw no store calls";

    std::mt19937 random(20261218);
    std::uniform_int_distribution<long> killAt(1, calls);
    for (int trial = 0; trial < 12; ++trial) {
        // Every third trial on a new root; the others over what the last left.
        if (trial % 3 == 0)
            NewRoot("trial-" + std::to_string(trial));
        const long at = killAt(random);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", killed at store call " + std::to_string(at) + " of " +
                     std::to_string(calls));
        const HostRun killed =
            RunHost("--register", killer + " TUVIK_TEST_KILL_AT_STORE_CALL=" + std::to_string(at));
        ASSERT_NE(killed.exitCode, 2) << killed.output;
        EXPECT_TRUE(IsWhole() || IsAbsent()) << "half a registration; it lacks "
                                             << MissingControlRegistrationValue().value_or("nothing");
        const std::string output = PlayShow();
        EXPECT_TRUE(Says(output, "\noutput: echo ready\n")) << output;
        EXPECT_TRUE(IsWhole()) << MissingControlRegistrationValue().value_or("another library is named");
    }
}

// A registration an older build left half-written (a value missing) is
// made again, and the line says which value it lacked.
TEST_F(HostStoreTest, ARegistrationThatLacksAValueIsMadeAgainAndTheLineNamesIt)
{
    const std::string classKey = ControlClassKey();
    for (const std::string& key : {classKey + "\\InprocServer32", classKey + "\\MiscStatus", std::string(".qx")}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(RunHost("--register").exitCode, 0);
        ASSERT_TRUE(DeleteClassesRootTree(key));
        const std::string output = PlayShow();
        EXPECT_TRUE(Says(output, "tuvik-host: the control's registration lacks " + key + ": registering the control\n"))
            << output;
        EXPECT_TRUE(IsWhole()) << MissingControlRegistrationValue().value_or("another library is named");
    }
}

// Five hosts started together on a new root all register and play; none
// fails for being second.
TEST_F(HostStoreTest, FiveHostsStartedTogetherOnANewRootAllPlay)
{
    for (int round = 0; round < 4; ++round) {
        NewRoot("round-" + std::to_string(round));
        std::vector<std::unique_ptr<StartedProgram>> hosts;
        for (int host = 0; host < 5; ++host)
            hosts.push_back(
                std::make_unique<StartedProgram>("timeout", HostCommandWithin(600, "--headless --frames 2 " + Quoted(show_))));
        for (const auto& host : hosts) {
            const HostRun run = host->Finish();
            EXPECT_EQ(run.exitCode, 0) << "round " << round << "\n" << run.output;
        }
        EXPECT_TRUE(IsWhole()) << MissingControlRegistrationValue().value_or("another library is named");
    }
}

// A machine store that cannot be read is told as such, with its file and
// the reason, and never as a control to register; one that cannot be
// written is told so when the control must be registered.
TEST_F(HostStoreTest, AStoreThatFailsIsToldWithItsFileAndReason)
{
    const std::filesystem::path rootFile = directory_.WriteFile("root-file", "a file, not a folder");
    const std::filesystem::path folder = NewRoot("folder-store");
    std::filesystem::create_directory(folder / "machine.registry");
    const std::filesystem::path garbage = NewRoot("garbage-store");
    std::ofstream(garbage / "machine.registry") << std::string(4096, 'x');
    // A store that reads, without the control, marked read-only.
    const std::filesystem::path readOnly = NewRoot("read-only-store");
    ASSERT_EQ(RunHost("--register").exitCode, 0);
    ASSERT_TRUE(DeleteClassesRootTree(kTuvikClientIndependentProgId));
    std::filesystem::permissions(readOnly / "machine.registry", std::filesystem::perms::owner_write |
                                                                    std::filesystem::perms::group_write |
                                                                    std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);

    const std::string library = TUVIK_ENGINE_LIBRARY_PATH;
    const struct {
        std::string environment;
        std::string line;
        bool registers;
    } cases[] = {
        {"TUVIK_ROOT=" + Quoted(rootFile.string()),
         "tuvik-host: cannot read the registry store " + rootFile.string() +
             "/machine.registry: unable to open database file (",
         false},
        {"env -u TUVIK_ROOT -u XDG_DATA_HOME HOME=" + Quoted(rootFile.string()),
         "tuvik-host: cannot read the registry store " + rootFile.string() +
             "/.local/share/tuvik/machine.registry: unable to open database file (",
         false},
        {"TUVIK_ROOT=" + Quoted(folder.string()),
         "tuvik-host: cannot read the registry store " + (folder / "machine.registry").string() + ": ", false},
        {"TUVIK_ROOT=" + Quoted(garbage.string()),
         "tuvik-host: cannot read the registry store " + (garbage / "machine.registry").string() +
             ": file is not a database\n",
         false},
        {"TUVIK_ROOT=" + Quoted(readOnly.string()),
         "tuvik-host: cannot register the control from " + library +
             " (0x80040201): cannot write the registry store " + (readOnly / "machine.registry").string() + ": " +
             (readOnly / "machine.registry").string() + " is marked read-only\n",
         true},
    };
    for (const auto& c : cases) {
        const HostRun run = RunHost("--headless --frames 1 " + Quoted(show_), c.environment);
        EXPECT_EQ(run.exitCode, 2) << c.environment << "\n" << run.output;
        EXPECT_TRUE(Says(run.output, c.line)) << c.environment << "\n" << run.output;
        EXPECT_EQ(Says(run.output, "tuvik-host: registering the control"), c.registers)
            << c.environment << "\n" << run.output;
    }
}

// The user's preferences in a store that cannot be read: the host plays
// with the defaults and says so once, naming the file and why; a store that
// can be read but not written is no news to it.
TEST_F(HostStoreTest, PreferencesThatCannotBeReadAreToldOnceAndTheHostPlaysWithTheDefaults)
{
    for (const StoreDamage damage : kStoreDamages) {
        SCOPED_TRACE(StoreDamageName(damage));
        const std::filesystem::path folder = NewRoot(std::string("user-") + StoreDamageName(damage));
        EXPECT_FALSE(Says(PlayShow(), "tuvik-host: notice: the preferences"));
        const std::filesystem::path store = folder / "user.registry";
        ASSERT_EQ(DamageStoreFile(store, damage), "");
        const std::string output = PlayShow();
        const std::string notice = "tuvik-host: notice: the preferences cannot be read from the registry store " +
                                   store.string() + ": ";
        EXPECT_EQ(Occurrences(output, notice), CanReadAfter(damage) ? 0u : 1u) << output;
        EXPECT_TRUE(Says(output, "; playing with the defaults\n") != CanReadAfter(damage)) << output;
        EXPECT_TRUE(Says(output, "\noutput: echo ready\n")) << output;
    }
}

} // namespace
