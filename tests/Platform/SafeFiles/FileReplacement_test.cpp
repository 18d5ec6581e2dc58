// The one way a file is replaced: whatever stands at the target or goes
// wrong on the way, the folder ends as the old file or the whole new one,
// with nothing beside it and nothing outside touched.
#include "Platform/SafeFiles/FileReplacement.h"

#include "Platform/SafeFiles/RootedPath.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every entry below the folder: a file's permissions and bytes, or what
// else stands there.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    // Keys are paths relative to the folder, so a test can write the whole expected content as a
    // short literal, and a leftover file anywhere below shows up as an extra entry.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        struct stat status {};
        // lstat describes a link itself; stat would describe what it points to, and a planted link
        // would be recorded as a plain file.
        EXPECT_EQ(lstat(entry.path().c_str(), &status), 0) << name;
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", status.st_mode & 07777);
        if (S_ISLNK(status.st_mode))
            entries[name] = "link";
        else if (S_ISFIFO(status.st_mode))
            entries[name] = "pipe";
        else if (S_ISDIR(status.st_mode))
            entries[name] = "folder";
        else
            entries[name] = std::string(mode) + " " + TempDirectory::ReadFile(entry.path());
    }
    return entries;
}

// Makes writes past a few bytes fail (EFBIG) while it lives.
class SmallFileLimit {
public:
    // Lowers only the soft limit, to 4 bytes, so the 9 bytes of "new bytes" do not fit. The hard
    // limit stays as it was, which lets the destructor raise the soft one again without
    // privileges.
    SmallFileLimit()
    {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved_), 0);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write past
        // the limit returns an error instead and the test can go on.
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = 4;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~SmallFileLimit()
    {
        // The limit goes back up while the signal is still ignored, so there is no moment with the
        // small limit and the deadly default action together.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }
    // A copy would restore the saved limit and handler a second time, possibly in the middle of
    // another object's life.
    SmallFileLimit(const SmallFileLimit&) = delete;
    SmallFileLimit& operator=(const SmallFileLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_ = SIG_DFL;
};

class FileReplacementTest : public ::testing::Test {
protected:
    // The expected modes, such as 0644 for a new file, hold only under a known umask, so 022 is
    // set whatever the caller of the tests had.
    FileReplacementTest()
        : mask_(umask(022))
    {
        outside_.WriteFile("victim", "keep me");
    }
    ~FileReplacementTest() override { umask(mask_); }

    fs::path Folder() const { return root_.GetPath() / "folder"; }

    // Declared first, so the umask is changed before the two folders below are constructed and
    // before the victim file is written.
    const mode_t mask_;
    ScopedTuvikRoot root_;
    TempDirectory outside_;
};

TEST_F(FileReplacementTest, TheTargetIsTheOldFileOrTheWholeNewOneWhateverStandsThere)
{
    using Entries = std::map<std::string, std::string>;
    // One row is one run: plant prepares the folder, link and failWrites set the conditions, and
    // the rest is the expected outcome. The error is compared only when placed is false, and after
    // is the complete content of the folder.
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder, const fs::path& victim)> plant;
        const char* target;  // below the folder
        LinkAtTarget link;
        bool failWrites;
        bool placed;
        int error;  // errno when not placed
        Entries after;
    };
    // 0640 differs from the 0644 a new file gets under umask 022, so the snapshot tells kept
    // permissions from fresh ones.
    const auto oldFile = [](const fs::path& folder, const fs::path&) {
        std::ofstream(folder / "file") << "old";
        fs::permissions(folder / "file", fs::perms(0640));
    };
    const auto link = [](const fs::path& folder, const fs::path& victim) { fs::create_symlink(victim, folder / "file"); };
    // The same planted link appears twice: with Refuse it stays and the error is ELOOP, with
    // Replace it becomes a 0644 file. A pipe is refused with EINVAL even under Replace, since that
    // choice concerns links only.
    const Case cases[] = {
        {"a link at the target is refused", link, "file", LinkAtTarget::Refuse, false, false, ELOOP,
         Entries{{"file", "link"}}},
        {"a pipe at the target is refused", [](const fs::path& folder,
                                               const fs::path&) { ASSERT_EQ(mkfifo((folder / "file").c_str(), 0644), 0); },
         "file", LinkAtTarget::Replace, false, false, EINVAL, Entries{{"file", "pipe"}}},
        {"a folder at the target is refused",
         [](const fs::path& folder, const fs::path&) { fs::create_directory(folder / "file"); }, "file",
         LinkAtTarget::Refuse, false, false, EINVAL, Entries{{"file", "folder"}}},
        {"the target keeps its permissions", oldFile, "file", LinkAtTarget::Refuse, false, true, 0,
         Entries{{"file", "0640 new bytes"}}},
        {"a failed write leaves the old file", oldFile, "file", LinkAtTarget::Refuse, true, false, EFBIG,
         Entries{{"file", "0640 old"}}},
        {"a target in a missing folder fails", oldFile, "missing/file", LinkAtTarget::Refuse, false, false, ENOENT,
         Entries{{"file", "0640 old"}}},
        {"a link given way to is replaced, not followed", link, "file", LinkAtTarget::Replace, false, true, 0,
         Entries{{"file", "0644 new bytes"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from an empty folder. remove_all deletes a link left by the previous
        // case without touching the victim behind it.
        fs::remove_all(Folder());
        fs::create_directory(Folder());
        test.plant(Folder(), outside_.GetPath() / "victim");
        bool placed = false;
        int error = 0;
        {
            // Declared before the replacement, so it is destroyed after it: the small limit also
            // covers whatever the replacement does in its destructor.
            std::optional<SmallFileLimit> limit;
            if (test.failWrites)
                limit.emplace();
            FileReplacement replacement((Folder() / test.target).string(),
                                        ReplacementOptions{.link = test.link, .staging = nullptr});
            errno = 0;
            // The chain stops at the first step that fails, and errno is copied at once, before
            // the destructors at the end of the block can change it.
            placed = replacement.Open() && replacement.Write("new bytes") && replacement.Commit();
            error = errno;
        }
        EXPECT_EQ(placed, test.placed);
        if (!test.placed)
            EXPECT_EQ(error, test.error);
        // Taken after the replacement is gone, so a temporary file it failed to clean up would
        // make the maps differ.
        EXPECT_EQ(Snapshot(Folder()), test.after);
        EXPECT_EQ(Snapshot(outside_.GetPath()), (Entries{{"victim", "0644 keep me"}}));
    }
}

// The requested 0666 is cut by the umask 027 to 0640. The second half opens the file again,
// writes, and leaves without a commit.
TEST_F(FileReplacementTest, ANewFileTakesTheUmaskAndAnOpenOneCanBeDiscarded)
{
    fs::create_directory(Folder());
    const mode_t mask = umask(027);
    {
        FileReplacement replacement((Folder() / "new").string());
        ASSERT_TRUE(replacement.ReplaceWhole("x", 0666));
        // Nothing stood at the target when this one opened; the second replacement finds the file
        // made here and reports true.
        EXPECT_FALSE(replacement.ReplacesFile());
    }
    umask(mask);
    {
        FileReplacement dropped((Folder() / "new").string());
        ASSERT_TRUE(dropped.Open());
        EXPECT_TRUE(dropped.ReplacesFile());
        ASSERT_TRUE(dropped.Write("dropped"));
        // The two entries are the untouched target and the unfinished file waiting beside it.
        EXPECT_EQ(Snapshot(Folder()).size(), 2u);
    }
    // Leaving the block without Commit removed the unfinished file and kept the old bytes.
    EXPECT_EQ(Snapshot(Folder()), (std::map<std::string, std::string>{{"new", "0640 x"}}));
}

// A file staged in a folder of its own is judged at the target only when it
// is placed: what stands there then decides.
TEST_F(FileReplacementTest, AStagedFileIsJudgedAtTheTargetWhenCommitted)
{
    fs::create_directories(Folder() / "staging");
    // The target folder and the staging folder are passed as open descriptors that both
    // replacements share, so names are given relative to them and not as full paths.
    const SharedFolder folder = std::make_shared<const FileDescriptor>(OpenRootedFolder(Folder().string()));
    const SharedFolder staging = std::make_shared<const FileDescriptor>(OpenRootedFolder((Folder() / "staging").string()));
    ASSERT_TRUE(folder->IsOpen());
    ASSERT_TRUE(staging->IsOpen());
    const ReplacementOptions options{.link = LinkAtTarget::Refuse, .staging = staging};

    FileReplacement placed(folder, "placed", options);
    FileReplacement blocked(folder, "blocked", options);
    ASSERT_TRUE(placed.Open());
    ASSERT_TRUE(blocked.Open());
    ASSERT_TRUE(placed.Write("placed"));
    ASSERT_TRUE(blocked.Write("blocked"));
    // Only one of the two is finished explicitly: its descriptor is closed while the bytes stay in
    // staging, and Commit must still place it. The other goes to Commit with its file open.
    ASSERT_TRUE(placed.FinishWriting());
    EXPECT_EQ(placed.GetFile(), -1) << "a finished file holds no descriptor";
    EXPECT_EQ(Snapshot(Folder() / "staging").size(), 2u);
    // The link is planted after both were opened and written, so the refusal below can come only
    // from the check made in Commit.
    fs::create_symlink(outside_.GetPath() / "victim", Folder() / "blocked");

    EXPECT_TRUE(placed.Commit());
    errno = 0;
    EXPECT_FALSE(blocked.Commit());
    EXPECT_EQ(errno, ELOOP);
    // The staging folder is listed with nothing below it: the placed file moved out and the
    // refused one was removed.
    EXPECT_EQ(Snapshot(Folder()), (std::map<std::string, std::string>{
                                      {"placed", "0644 placed"}, {"blocked", "link"}, {"staging", "folder"}}));
    EXPECT_EQ(TempDirectory::ReadFile(outside_.GetPath() / "victim"), "keep me");

    // With a folder descriptor the target must be a plain name in that folder; one that climbs out
    // fails already in Open.
    FileReplacement notPlain(folder, "../escape", options);
    EXPECT_FALSE(notPlain.Open());
    EXPECT_EQ(errno, EINVAL);
}

} // namespace
