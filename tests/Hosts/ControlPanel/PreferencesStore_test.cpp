// The applet's sheet on a user store that cannot take its changes: damaged,
// a folder where the file should be, or marked read-only. OK says why in a
// message box, the scripted run ends non-zero naming the file, and the
// store is left as it was.
#include "Platform/Gui/GtkSession.h"
#include "tests/support/DamagedStoreFile.h"
#include "tests/support/HostProcess.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool Says(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// What is at the path: a regular file's bytes, or that it is a folder.
std::string Contents(const std::filesystem::path& path)
{
    return std::filesystem::is_directory(path) ? std::string("<a folder>") : TempDirectory::ReadFile(path);
}

class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!EnsureGtk())
            GTEST_SKIP() << "no display";
    }

    HostRun RunScript(const std::string& name, const std::string& steps)
    {
        const std::string script = directory_.WriteFile(name, steps).string();
        return RunProgram(TUVIK_CONTROL_PATH, "--script " + Quoted(script));
    }

    ScopedTuvikRoot root_;
    TempDirectory directory_;
};

TEST_F(PreferencesStoreTest, ASetTheStoreCannotTakeIsToldWithTheFileAndTheRunFails)
{
    for (const StoreDamage damage : kStoreDamages) {
        SCOPED_TRACE(StoreDamageName(damage));
        const std::filesystem::path folder = root_.GetPath() / StoreDamageName(damage);
        std::filesystem::create_directory(folder);
        setenv("TUVIK_ROOT", folder.c_str(), 1);
        const HostRun saved = RunScript("first.txt", "set 1013 1\nok\n");
        ASSERT_EQ(saved.exitCode, 0) << saved.output;
        const std::filesystem::path store = folder / "user.registry";
        ASSERT_EQ(DamageStoreFile(store, damage), "");
        const std::string before = Contents(store);

        const HostRun run = RunScript("second.txt", "set 1013 0\nset 1000 0\nok\n");
        EXPECT_EQ(run.exitCode, 6) << run.output;
        const std::string why = "the preferences cannot be saved in the registry store " + store.string() + ": ";
        EXPECT_TRUE(Says(run.output, "\ntuvik-control: the applet's sheet failed: " + why)) << run.output;
        EXPECT_TRUE(Says(run.output, "\nmessage box: Error: The p" + why.substr(5))) << run.output;
        if (damage == StoreDamage::ReadOnly)
            EXPECT_TRUE(Says(run.output, store.string() + " is marked read-only\n")) << run.output;
        EXPECT_EQ(Contents(store), before) << "the store was written";
    }
}

} // namespace
