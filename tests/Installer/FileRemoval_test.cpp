/*
 * Runs RemoveInstalledFile against a tree planted under a temporary root: a real file, a folder, a
 * pipe, and links that lead out to a second temporary directory. The fixture's constructor plants
 * everything, and a single table of paths is then worked through in order on that one tree, so a
 * row sees what earlier rows removed. After the loop the bytes outside the root are read back,
 * which would show a link that had been followed.
 */
#include "Installer/FileRemoval.h"

#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class FileRemovalTest : public ::testing::Test {
protected:
    FileRemovalTest()
    {
        fs::create_directories(Root() / "client" / "folder");
        std::ofstream(Root() / "client" / "file") << "mine";
        fs::create_symlink(outside_.WriteFile("victim", "keep"), Root() / "client" / "file-link");
        fs::create_directories(outside_.GetPath() / "folder");
        std::ofstream(outside_.GetPath() / "folder" / "inside") << "keep";
        fs::create_directory_symlink(outside_.GetPath() / "folder", Root() / "client" / "folder-link");
        mkfifo((Root() / "client" / "pipe").c_str(), 0644);
    }

    fs::path Root() const { return root_.GetPath(); }

    ScopedTuvikRoot root_;
    TempDirectory outside_;
};

TEST_F(FileRemovalTest, OnlyRegularFilesReachedThroughRealFoldersAreRemoved)
{
    struct Case {
        std::string path;
        FileRemovalResult result;
        bool stays;
    };
    const std::string client = (Root() / "client").string();
    // The rows depend on their order: the first removes client/file, so the second, with the same
    // path, gets Missing.
    const Case cases[] = {
        {client + "/file", FileRemovalResult::Removed, false},
        {client + "/file", FileRemovalResult::Missing, false},
        {client + "/none/file", FileRemovalResult::Missing, false},
        {client + "/file-link", FileRemovalResult::Refused, true},
        {client + "/folder-link/inside", FileRemovalResult::Refused, true},
        {client + "/folder", FileRemovalResult::Refused, true},
        {client + "/pipe", FileRemovalResult::Refused, true},
        {client + "/../client/pipe", FileRemovalResult::Refused, true},
        {(outside_.GetPath() / "victim").string(), FileRemovalResult::Refused, true},
        {"client/file", FileRemovalResult::Refused, false},
        {Root().string() + "/", FileRemovalResult::Refused, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(RemoveInstalledFile(test.path).result, test.result);
        if (test.stays) {
            // symlink_status looks at the entry itself, so for client/file-link this proves that
            // the link is still there, whatever its target is.
            EXPECT_TRUE(fs::exists(fs::symlink_status(test.path)));
        }
    }
    EXPECT_EQ(TempDirectory::ReadFile(outside_.GetPath() / "victim"), "keep");
    EXPECT_EQ(TempDirectory::ReadFile(outside_.GetPath() / "folder" / "inside"), "keep");
}

} // namespace
