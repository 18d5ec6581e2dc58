/*
 * Tests the replacement of a group of files as one change. Stage prepares a new file for its
 * target without touching the target, Commit puts all staged files in place, and Finish makes that
 * final. RollBack, a failed Commit, or destroying the object before Finish brings the previous
 * files back and removes new ones.
 */
#include "Installer/FilePlacement.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FilePlacementTest : public ::testing::Test {
protected:
    std::string Read(const std::string& name) const { return TempDirectory::ReadFile(directory_.FilePath(name)); }
    std::string Target(const std::string& name) const { return directory_.FilePath(name).string(); }
    std::string Staged(const std::string& name, const std::string& bytes) const
    {
        return staging_.WriteFile(name, bytes).string();
    }
    // Directory iteration also returns names with a leading dot, so a working copy or backup left
    // beside the targets would show up here.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory_.GetPath()))
            names.insert(entry.path().filename().string());
        return names;
    }

    TempDirectory directory_;
    TempDirectory staging_;
};

TEST_F(FilePlacementTest, NothingChangesUntilCommitAndAnOpenFileKeepsItsBytes)
{
    directory_.WriteFile("engine.so", "old engine");
    // Opened before the change, this descriptor stays tied to the old file and reads its bytes at
    // the end, after the name has gone to the new one.
    const int open = ::open(Target("engine.so").c_str(), O_RDONLY);
    ASSERT_GE(open, 0);
    {
        FilePlacement placement;
        // The literal is split because E is a hex digit: written together, "\x7fE" would be read
        // as one escape. The ELF mark at the start is what gives this file mode 0755 below, while
        // the plain text gets 0644.
        ASSERT_EQ(placement.Stage(Staged("engine.so", "\x7f" "ELF new engine"), Target("engine.so")), 0);
        ASSERT_EQ(placement.Stage(Staged("notes.txt", "new notes"), Target("notes.txt")), 0);
        EXPECT_EQ(Read("engine.so"), "old engine");
        EXPECT_FALSE(fs::exists(Target("notes.txt")));
        std::string failed;
        ASSERT_TRUE(placement.Commit(failed));
        // True just for a target that had no file before: the engine replaced one, and
        // elsewhere.so was never staged.
        EXPECT_FALSE(placement.BringsNewFile(Target("engine.so")));
        EXPECT_TRUE(placement.BringsNewFile(Target("notes.txt")));
        EXPECT_FALSE(placement.BringsNewFile(Target("elsewhere.so")));
        // Without this call, leaving the scope would undo the change.
        placement.Finish();
    }
    EXPECT_EQ(Read("engine.so"), "\x7f" "ELF new engine");
    EXPECT_EQ(Read("notes.txt"), "new notes");
    EXPECT_EQ(Names(), (std::set<std::string>{"engine.so", "notes.txt"}));
    struct stat status {};
    ASSERT_EQ(stat(Target("engine.so").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0755u);
    ASSERT_EQ(stat(Target("notes.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);

    char bytes[32] = {};
    // 10 is the length of "old engine"; the zeroed buffer ends the string after it.
    EXPECT_EQ(pread(open, bytes, sizeof bytes, 0), 10);
    EXPECT_EQ(std::string(bytes), "old engine");
    close(open);
}

TEST_F(FilePlacementTest, ATakenBackChangePutsEveryPreviousFileBack)
{
    directory_.WriteFile("a.so", "old a");
    directory_.WriteFile("b.so", "old b");
    FilePlacement placement;
    ASSERT_EQ(placement.Stage(Staged("a.so", "new a"), Target("a.so")), 0);
    ASSERT_EQ(placement.Stage(Staged("b.so", "new b"), Target("b.so")), 0);
    // c.so has no previous file, so taking the change back must remove it and not restore
    // something.
    ASSERT_EQ(placement.Stage(Staged("c.so", "new c"), Target("c.so")), 0);
    std::string failed;
    ASSERT_TRUE(placement.Commit(failed));
    placement.RollBack();
    EXPECT_EQ(Read("a.so"), "old a");
    EXPECT_EQ(Read("b.so"), "old b");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.so", "b.so"}));
}

TEST_F(FilePlacementTest, ATargetThatCannotBeReplacedTakesBackTheOthers)
{
    directory_.WriteFile("a.so", "old a");
    FilePlacement placement;
    ASSERT_EQ(placement.Stage(Staged("a.so", "new a"), Target("a.so")), 0);
    // Staging still succeeds, as nothing stands at b.so yet. The folder made next holds an entry,
    // so the file cannot take its place and Commit fails after a.so was staged ahead of it.
    ASSERT_EQ(placement.Stage(Staged("b.so", "new b"), Target("b.so")), 0);
    // A folder appears where the second file goes.
    fs::create_directories(Target("b.so") + "/inside");
    std::string failed;
    EXPECT_FALSE(placement.Commit(failed));
    // Commit hands back the target that could not be replaced, so a caller can name it.
    EXPECT_EQ(failed, Target("b.so"));
    EXPECT_EQ(Read("a.so"), "old a");
    EXPECT_TRUE(fs::is_directory(Target("b.so")));
    EXPECT_EQ(Names(), (std::set<std::string>{"a.so", "b.so"}));
}

TEST_F(FilePlacementTest, AnUnfinishedChangeIsTakenBackAndAMissingSourceStagesNothing)
{
    directory_.WriteFile("a.so", "old a");
    {
        FilePlacement placement;
        // A failed Stage returns a nonzero code and adds nothing to the change, so the later
        // Commit still succeeds and b.so never appears.
        EXPECT_NE(placement.Stage(staging_.FilePath("missing").string(), Target("b.so")), 0);
        ASSERT_EQ(placement.Stage(Staged("a.so", "new a"), Target("a.so")), 0);
        std::string failed;
        ASSERT_TRUE(placement.Commit(failed));
    }
    // Commit had succeeded, but the object went out of scope without Finish, and its destructor
    // put the old file back.
    EXPECT_EQ(Read("a.so"), "old a");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.so"}));
}

} // namespace
