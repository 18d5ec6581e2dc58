#include "Client/Support/ClientPaths.h"
#include "Client/Support/RenameOnReboot.h"
#include "Client/Support/UpdaterLaunch.h"

#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(ThreadedUpdaterLaunch, ACopyOfTheInstallerStartsInUpdateModeFromAPrivateFolderAndGoesAtTheNextStart)
{
    ScopedTuvikRoot root;
    EXPECT_FALSE(LaunchUpdater()) << "no installer anywhere";
    EXPECT_FALSE(std::filesystem::exists(GetRenameListPath().GetText()));

    // A file planted where a fixed copy's name would be is neither run nor
    // replaced.
    std::filesystem::create_directories(root.GetPath() / "Temp");
    const std::filesystem::path planted = root.GetPath() / "Temp" / kInstallerProgramName;
    std::ofstream(planted) << "planted";

    // An installer that writes down how it was started and the renames
    // waiting for it then.
    const std::filesystem::path marker = root.GetPath() / "started";
    const std::filesystem::path listAtStart = root.GetPath() / "list at start";
    std::filesystem::create_directories(GetClientDirectory().GetText());
    const std::string installer = GetClientDirectory(kInstallerProgramName).GetText();
    FILE* file = std::fopen(installer.c_str(), "w");
    std::fprintf(file, "#!/bin/sh\ncat '%s' > '%s'\nprintf '[%%s]' \"$0\" \"$@\" > '%s'\necho >> '%s'\n",
                 GetRenameListPath().GetText(), listAtStart.c_str(), marker.c_str(), marker.c_str());
    std::fclose(file);
    std::filesystem::permissions(installer, std::filesystem::perms::owner_all);

    ASSERT_TRUE(LaunchUpdater());
    ASSERT_TRUE(WaitUntil([&] { return TempDirectory::ReadFile(marker).find('\n') != std::string::npos; }));
    // The copy's path and one argument, "-remote".
    const std::string started = TempDirectory::ReadFile(marker);
    const std::string ending = "][-remote]\n";
    ASSERT_TRUE(started.starts_with("[") && started.ends_with(ending)) << started;
    const std::filesystem::path copy = started.substr(1, started.size() - 1 - ending.size());
    EXPECT_EQ(copy.string().find(']'), std::string::npos) << started;
    // A folder of its own under the root's Temp, which only this user may enter.
    const std::filesystem::path folder = copy.parent_path();
    EXPECT_EQ(copy.filename(), kInstallerProgramName);
    EXPECT_EQ(folder.parent_path(), root.GetPath() / "Temp");
    EXPECT_TRUE(folder.filename().string().starts_with(std::string(kInstallerProgramName) + "-")) << folder;
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(TempDirectory::ReadFile(copy), TempDirectory::ReadFile(installer));

    // The deletions were waiting before the copy started, so its own start
    // finds them.
    for (const std::string& renames :
         {TempDirectory::ReadFile(listAtStart), TempDirectory::ReadFile(GetRenameListPath().GetText())}) {
        EXPECT_NE(renames.find("NUL=" + copy.string()), std::string::npos) << renames;
        EXPECT_NE(renames.find("NUL=" + folder.string()), std::string::npos) << renames;
    }
    EXPECT_EQ(ApplyPendingRenames(), 2);
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(TempDirectory::ReadFile(planted), "planted");
}

} // namespace
