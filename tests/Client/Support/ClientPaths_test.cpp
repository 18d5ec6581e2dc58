/*
 * Checks the folder paths and update URLs the client builds, and how it makes, records and deletes
 * directories. The fixture's ScopedTuvikRoot supplies the folder that serves as install prefix, so
 * expected paths are derived from it or from GetClientDirectory. The directory tests read the
 * uninstall log back, because making a directory must add a record there and deleting the tree
 * must take it out again.
 */
#include "Client/Support/ClientPaths.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/UninstallLog.h"

#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ClientPathsTest : public ::testing::Test {
protected:
    // Reads the log afresh on each call and keeps its order, then copies the entries to
    // std::string so they compare directly with expected paths.
    static std::vector<std::string> RecordedDirectories()
    {
        std::vector<NarrowString> directories;
        UninstallLog().ReadDirectories(directories);
        std::vector<std::string> texts;
        for (const NarrowString& directory : directories)
            texts.emplace_back(directory.View());
        return texts;
    }

    ScopedTuvikRoot root_;
};

TEST_F(ClientPathsTest, TheFoldersLieUnderTheInstallPrefix)
{
    const std::string prefix = GetInstallPrefix().GetText();
    EXPECT_EQ(prefix, root_.GetPath().string() + "/");
    EXPECT_EQ(std::string(GetSystemDirectory().GetText()), prefix + "system/");
    EXPECT_EQ(std::string(GetInstallDirectory().GetText()), std::string(GetClientDirectory().GetText()) + "Install/");
    // Only the last part of the name survives, and both kinds of slash separate parts.
    EXPECT_EQ(std::string(GetClientDirectory("some/dir\\Qxsetup").GetText()),
              std::string(GetClientDirectory().GetText()) + "Qxsetup");
}

TEST_F(ClientPathsTest, TheUpdateUrlEscapesTheNameAndHonoursTheDebugBaseOnlyInDebugBuilds)
{
    EXPECT_STREQ(GetUpdateUrl("https://host/base", "version.txt").GetText(), "https://host/base/version.txt");
    // The slash inside the name becomes %2F, so the ../ stays part of one escaped name. The base
    // already ends in a slash and gets no second one.
    EXPECT_STREQ(GetUpdateUrl("https://host/base/", "a b/../c%.cab").GetText(),
                 "https://host/base/a%20b%2F..%2Fc%25.cab");
    ASSERT_TRUE(PrefSetString(kPrefDebugUpdateUrl, "https://debug.example/x"));
#ifdef NDEBUG
    EXPECT_STREQ(GetUpdateUrl("https://host/", "version.txt").GetText(), "https://host/version.txt");
#else
    EXPECT_STREQ(GetUpdateUrl("https://host/", "version.txt").GetText(), "https://debug.example/x/version.txt");
#endif
    // An empty string counts as no override, so either kind of build answers with the caller's
    // base.
    ASSERT_TRUE(PrefSetString(kPrefDebugUpdateUrl, ""));
    EXPECT_STREQ(GetUpdateUrl("https://host/", "version.txt").GetText(), "https://host/version.txt");
}

TEST_F(ClientPathsTest, TheLocalSourceIsAFileUrlBesideTheProgram)
{
    const NarrowString url = GetLocalSourceUrl("version 2.txt");
    EXPECT_EQ(url.View().substr(0, 8), "file:///");
    EXPECT_TRUE(url.View().ends_with("/version%202.txt"));
}

TEST_F(ClientPathsTest, MadeDirectoriesAreRecordedAndExistingOnesAreNot)
{
    ASSERT_TRUE(CreateClientDirectories());
    std::string client = GetClientDirectory().GetText();
    std::string maker = GetMakerDirectory().GetText();
    // Records carry no trailing slash, while the getters return one.
    client.pop_back();
    maker.pop_back();
    EXPECT_EQ(RecordedDirectories(), (std::vector<std::string>{client, maker}));
    // An existing directory is a success but adds no second record.
    ASSERT_TRUE(CreateDirectoryLogged((client + "/").c_str()));
    EXPECT_EQ(RecordedDirectories().size(), 2u);
    EXPECT_TRUE(CreateDirectoryLogged("/"));
}

TEST_F(ClientPathsTest, DeletingATreeRemovesItsRecordButNeverTouchesTheSystemFolder)
{
    const std::filesystem::path staging = GetInstallDirectory().GetText();
    ASSERT_TRUE(CreateClientDirectories());
    ASSERT_TRUE(CreateDirectoryLogged(staging.c_str()));
    // Made without the log, so staging is the only third record; the count of 2 after the deletion
    // shows that it went and the client and maker records stayed.
    std::filesystem::create_directories(staging / "deep" / "deeper");
    std::filesystem::path outside = root_.GetPath() / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, staging / "link");
    { FILE* f = std::fopen((staging / "deep" / "file").c_str(), "w"); std::fclose(f); }
    // A file without write permission must not stop the deletion.
    std::filesystem::permissions(staging / "deep" / "file", std::filesystem::perms::owner_read);

    EXPECT_TRUE(DeleteDirectoryTree(GetInstallDirectory().GetText()));
    EXPECT_FALSE(std::filesystem::exists(staging));
    EXPECT_TRUE(std::filesystem::exists(outside)) << "a link is removed, not followed";
    EXPECT_EQ(RecordedDirectories().size(), 2u);

    const std::filesystem::path system = GetSystemDirectory().GetText();
    std::filesystem::create_directories(system / "sub");
    // The refusal covers the system folder itself and what lies below it.
    EXPECT_FALSE(DeleteDirectoryTree(GetSystemDirectory().GetText()));
    EXPECT_FALSE(DeleteDirectoryTree((system / "sub").c_str()));
    EXPECT_TRUE(std::filesystem::exists(system / "sub"));
}

} // namespace
