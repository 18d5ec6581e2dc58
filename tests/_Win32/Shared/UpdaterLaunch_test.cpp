/*
 * Follows one updater launch from start to clean-up under a temporary root. Without an installer
 * the launch fails and leaves no rename list. With one, a copy in Temp is started with -remote and
 * entered in the rename list, and ApplyPendingRenames then deletes it.
 */
#include "_Win32/Shared/ClientPaths.h"
#include "_Win32/Shared/RenameOnReboot.h"
#include "_Win32/Shared/UpdaterLaunch.h"

#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(ThreadedUpdaterLaunch, ACopyOfTheInstallerStartsInUpdateModeAndGoesAtTheNextStart)
{
    ScopedTuvikRoot root;
    EXPECT_FALSE(LaunchUpdater()) << "no installer anywhere";
    EXPECT_FALSE(std::filesystem::exists(GetRenameListPath().GetText()));

    // An installer that writes down how it was started.
    const std::filesystem::path marker = root.GetPath() / "started";
    std::filesystem::create_directories(GetClientDirectory().GetText());
    const std::string installer = GetClientDirectory(kInstallerProgramName).GetText();
    FILE* file = std::fopen(installer.c_str(), "w");
    // The script records its own path and first argument, which shows that the copy ran and not
    // the installed file.
    std::fprintf(file, "#!/bin/sh\necho \"$0 $1\" > '%s'\n", marker.c_str());
    std::fclose(file);
    std::filesystem::permissions(installer, std::filesystem::perms::owner_all);

    ASSERT_TRUE(LaunchUpdater());
    const std::string copy = root.GetPath().string() + "/Temp/" + kInstallerProgramName;
    // The shell creates the marker before echo writes to it, so the wait is for the newline, not
    // for the file.
    ASSERT_TRUE(WaitUntil([&] { return TempDirectory::ReadFile(marker).find('\n') != std::string::npos; }));
    EXPECT_EQ(TempDirectory::ReadFile(marker), copy + " -remote\n");
    // NUL as the target of a rename means deletion.
    EXPECT_NE(TempDirectory::ReadFile(GetRenameListPath().GetText()).find("NUL=" + copy), std::string::npos);
    EXPECT_EQ(ApplyPendingRenames(), 1);
    EXPECT_FALSE(std::filesystem::exists(copy));
}

} // namespace
