// Files under the root reached from the root one folder at a time: a link
// or a special file planted anywhere below it is refused, never followed
// and never waited on, whichever operation meets it.
#include "Platform/SafeFiles/EntryChanges.h"
#include "Platform/SafeFiles/FileReplacement.h"
#include "Platform/SafeFiles/RegularFile.h"
#include "Platform/SafeFiles/RootedPath.h"
#include "Platform/SafeFiles/TreeRemoval.h"

#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    // The link test comes first because is_directory follows links and would call a link to a
    // folder a folder. The iterator does not descend into such links by default, so nothing
    // outside is listed through them.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries[entry.path().string()] = entry.is_symlink()    ? "link"
                                         : entry.is_directory() ? "folder"
                                                                : TempDirectory::ReadFile(entry.path());
    return entries;
}

class SafeFilesTest : public ::testing::Test {
protected:
    // The victim lies in a temporary folder apart from the root, so a change to it means that some
    // operation left the root through a link.
    SafeFilesTest()
    {
        outside_.WriteFile("victim", "keep me");
        fs::create_directories(Under("real/deeper"));
    }

    std::string Under(const std::string& relative) const { return (root_.GetPath() / relative).string(); }

    ScopedTuvikRoot root_;
    TempDirectory outside_;
};

// Runs every operation on every path. The link is once the first folder below the root and once a
// deeper one, and the third path names things that do not exist behind it, which catches an
// operation that would create them.
TEST_F(SafeFilesTest, ALinkOnTheWayStopsEveryOperationAndNothingOutsideChanges)
{
    fs::create_directory_symlink(outside_.GetPath(), Under("linked"));
    fs::create_directory_symlink(outside_.GetPath(), Under("real/linked"));
    const std::map<std::string, std::string> before = Snapshot(outside_.GetPath());
    // No folder may be made on these paths, so any report at all fails the test.
    const FolderMade made = [](const std::string& path) { ADD_FAILURE() << "made " << path; };
    const std::function<bool(const std::string&)> operations[] = {
        [](const std::string& path) { return OpenRegularFile(path, O_RDONLY).IsOpen(); },
        [](const std::string& path) { return OpenRegularFile(path, O_WRONLY | O_CREAT | O_APPEND).IsOpen(); },
        [](const std::string& path) { return ReplaceFileContents(path, "written"); },
        [](const std::string& path) { return DeleteFileOrEmptyFolder(path); },
        [&](const std::string& path) { return RenameFile(path, path + ".moved"); },
        [&](const std::string& path) { return OpenRootedFolder(path + "/new", &made).IsOpen(); },
        [](const std::string& path) { return RemoveFolderTree(path); },
    };
    for (const std::string& path : {Under("linked/victim"), Under("real/linked/victim"), Under("linked/new/x")}) {
        for (size_t index = 0; index < std::size(operations); ++index)
            EXPECT_FALSE(operations[index](path)) << path << " operation " << index;
    }
    // Here the link is the last part of the path and not a folder on the way. The removal must
    // fail and leave the link itself in place, as the last check confirms.
    EXPECT_FALSE(RemoveFolderTree(Under("linked"))) << "a link in the folder's own place";
    EXPECT_EQ(Snapshot(outside_.GetPath()), before);
    EXPECT_TRUE(fs::is_symlink(Under("linked")));
}

// A plain open of a pipe for reading or for writing alone waits for the other end, so an open that
// did not guard against this would hang the test here instead of failing it.
TEST_F(SafeFilesTest, APipeOrALinkInAFilesPlaceIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(Under("real/pipe").c_str(), 0644), 0);
    fs::create_symlink(outside_.GetPath() / "victim", Under("real/link"));
    for (const char* name : {"real/pipe", "real/link"}) {
        // Reading, appending and creating are each tried, since O_CREAT on an existing name must
        // not get around the refusal.
        for (const int flags : {O_RDONLY, O_WRONLY | O_APPEND, O_RDWR | O_CREAT}) {
            // Cleared before each open, so a nonzero value afterwards was set by this attempt and
            // not left from the one before.
            errno = 0;
            EXPECT_FALSE(OpenRegularFile(Under(name), flags).IsOpen()) << name << " " << flags;
            EXPECT_NE(errno, 0);
        }
        EXPECT_FALSE(DeleteFileOrEmptyFolder(Under(name))) << name;
    }
    FileReplacement overPipe(Under("real/pipe"));
    EXPECT_FALSE(overPipe.Open()) << "a pipe is no file to replace";
    EXPECT_EQ(TempDirectory::ReadFile(outside_.GetPath() / "victim"), "keep me");
}

TEST_F(SafeFilesTest, AReplacementKeepsThePermissionsAndReplacesALinkWithoutFollowingIt)
{
    ASSERT_TRUE(ReplaceFileContents(Under("real/private"), "one"));
    // The mode is changed between the two replacements, so 0600 can survive the second only if it
    // is taken from the file being replaced.
    ASSERT_EQ(chmod(Under("real/private").c_str(), 0600), 0);
    ASSERT_TRUE(ReplaceFileContents(Under("real/private"), "two"));
    struct stat status {};
    ASSERT_EQ(stat(Under("real/private").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(TempDirectory::ReadFile(Under("real/private")), "two");

    fs::create_symlink(outside_.GetPath() / "victim", Under("real/link"));
    // Writing through the link would put "mine" into the victim; instead the link's own name
    // becomes a regular file.
    ASSERT_TRUE(ReplaceFileContents(Under("real/link"), "mine"));
    EXPECT_FALSE(fs::is_symlink(Under("real/link")));
    EXPECT_EQ(TempDirectory::ReadFile(Under("real/link")), "mine");
    // Three entries: the folder "deeper" from the fixture, "private" and "link". A leftover
    // temporary file would be a fourth.
    EXPECT_EQ(TempDirectory::ReadFile(outside_.GetPath() / "victim"), "keep me");
    // Nothing but the two files is left beside them.
    EXPECT_EQ(Snapshot(Under("real")).size(), 3u);
}

TEST_F(SafeFilesTest, FoldersAreMadeAndReportedOneByOneAndATreeGoesWithoutFollowingItsLinks)
{
    std::vector<std::string> reported;
    const FolderMade made = [&](const std::string& path) { reported.push_back(path); };
    ASSERT_TRUE(OpenRootedFolder(Under("real/a/b"), &made).IsOpen());
    // The folder "real" already exists and is not reported. The two new ones come outermost first,
    // each with its full path.
    EXPECT_EQ(reported, (std::vector<std::string>{Under("real/a"), Under("real/a/b")}));

    // The tree gets a link to a folder and a link to a file, at different depths. Removal must
    // delete both links as entries; following the first would empty the outside folder.
    fs::create_directory_symlink(outside_.GetPath(), Under("real/a/b/out"));
    fs::create_symlink(outside_.GetPath() / "victim", Under("real/a/victim"));
    ASSERT_TRUE(ReplaceFileContents(Under("real/a/b/file"), "x"));
    EXPECT_TRUE(RemoveFolderTree(Under("real/a")));
    EXPECT_FALSE(fs::exists(Under("real/a")));
    EXPECT_EQ(TempDirectory::ReadFile(outside_.GetPath() / "victim"), "keep me");
}

} // namespace
