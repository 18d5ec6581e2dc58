/*
 * Exercises the staged writing of extracted files against real temporary directories. Data goes
 * from Create, which hands back a descriptor inside a private folder, through Seal, which fixes
 * permissions and times, to Commit, which moves the file to its final name. The order is strict,
 * and each step works once per name. Several tests close an inner block so that the output object
 * is destroyed before the destination is examined, because leftovers are removed only by then.
 */
#include "Platform/Cabinet/CabinetOutputFolder.h"

#include "tests/support/TempDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

// Walks subfolders too and gives paths relative to the folder, so comparing the result with an
// expected set also exposes stray files left deeper down. Links to directories are listed but not
// entered.
std::set<std::string> Listing(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// A short write counts as failure. The size is cast to the signed type so that an error result of
// -1 can never equal it.
bool WriteAll(int file, const std::string& bytes)
{
    return write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// Uses lstat, so a link planted at the path is described itself and not the file it points to.
struct stat StatusOf(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

TEST(CabinetOutputFolder, WritesInAPrivateFolderAndMovesOnlyCommittedFilesIntoPlace)
{
    TempDirectory destination;
    {
        CabinetOutputFolder output;
        ASSERT_TRUE(output.Open(destination.GetPath().string()));
        const std::set<std::string> during = Listing(destination.GetPath());
        // Nothing has been created yet, so the single entry must be the private folder. The next
        // line depends on this when it takes the first name of the set.
        ASSERT_EQ(during.size(), 1u);
        const std::filesystem::path privateFolder = destination.GetPath() / *during.begin();
        EXPECT_EQ(StatusOf(privateFolder).st_mode & 07777, 0700u);

        const int kept = output.Create("KEPT");
        const int dropped = output.Create("DROPPED");
        ASSERT_GE(kept, 0);
        ASSERT_GE(dropped, 0);
        EXPECT_EQ(output.Create("KEPT"), -1) << "made once";
        ASSERT_TRUE(WriteAll(kept, "kept"));
        ASSERT_TRUE(WriteAll(dropped, "dropped"));
        EXPECT_FALSE(std::filesystem::exists(destination.FilePath("KEPT"))) << "not before the commit";
        EXPECT_FALSE(output.Commit("KEPT")) << "not before it is sealed";
        // The time given here must reach both the modification and the access time of the
        // committed file, which are compared after the block.
        ASSERT_TRUE(output.Seal("KEPT", false, 1614834368));
        EXPECT_FALSE(output.Seal("KEPT", false, std::nullopt)) << "sealed once";
        ASSERT_TRUE(output.Commit("KEPT"));
        EXPECT_FALSE(output.Commit("KEPT")) << "committed once";
        EXPECT_FALSE(output.Seal("NEVER-MADE", false, std::nullopt));
        EXPECT_FALSE(output.Commit("NEVER-MADE"));
        // DROPPED is sealed but not committed. Its absence from the later listing shows that
        // sealing alone publishes nothing.
        ASSERT_TRUE(output.Seal("DROPPED", false, std::nullopt));
    }
    EXPECT_EQ(Listing(destination.GetPath()), std::set<std::string>{"KEPT"});
    // Read after the times: reading may move the access time.
    const struct stat status = StatusOf(destination.FilePath("KEPT"));
    // The mask 07777 keeps the set-user, set-group and sticky bits in the comparison, so an
    // unexpected one would fail the test as well.
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(status.st_mtim.tv_sec, 1614834368);
    EXPECT_EQ(status.st_atim.tv_sec, 1614834368);
    EXPECT_EQ(TempDirectory::ReadFile(destination.FilePath("KEPT")), "kept");
}

TEST(CabinetOutputFolder, RefusesNamesThatAreNotPlain)
{
    TempDirectory destination;
    CabinetOutputFolder output;
    ASSERT_TRUE(output.Open(destination.GetPath().string()));
    // These names cover climbing out, a subfolder, the parent itself, the empty name and an
    // absolute path. Each is refused at Create, before there is a descriptor to write to.
    for (const char* name : {"../OUT", "A/B", "..", "", "/tmp/X"})
        EXPECT_EQ(output.Create(name), -1) << name;
}

TEST(CabinetOutputFolder, AReadOnlyFileIsWrittenWithoutWriteOrExecutePermission)
{
    TempDirectory destination;
    // An earlier read-only file of that name, and a permissive mask.
    const auto earlier = destination.WriteFile("RO", "earlier and longer");
    std::filesystem::permissions(earlier, std::filesystem::perms::owner_read);
    // With a zero mask the system strips no permission bits, so the 0444 expected below has to
    // come from the output folder's own work. The mask belongs to the whole process and is put
    // back after the block.
    const mode_t mask = umask(0);
    {
        CabinetOutputFolder output;
        ASSERT_TRUE(output.Open(destination.GetPath().string()));
        const int file = output.Create("RO");
        ASSERT_TRUE(WriteAll(file, "new"));
        ASSERT_TRUE(output.Seal("RO", true, std::nullopt));
        ASSERT_TRUE(output.Commit("RO"));
    }
    umask(mask);
    // The new text is shorter than the old one, so overwriting in place without truncating would
    // leave a tail of "earlier and longer" behind.
    EXPECT_EQ(TempDirectory::ReadFile(earlier), "new");
    EXPECT_EQ(StatusOf(earlier).st_mode & 07777, 0444u);
}

TEST(CabinetOutputFolder, NeverWritesThroughALinkOrOverAFolderPlantedAtTheTarget)
{
    TempDirectory destination;
    TempDirectory outside;
    const auto victim = outside.WriteFile("victim", "untouched");
    std::filesystem::create_symlink(victim, destination.FilePath("LINK"));
    std::filesystem::create_symlink(outside.FilePath("absent"), destination.FilePath("DANGLING"));
    std::filesystem::create_directory(destination.FilePath("FOLDER"));
    {
        CabinetOutputFolder output;
        ASSERT_TRUE(output.Open(destination.GetPath().string()));
        for (const char* name : {"LINK", "DANGLING", "FOLDER"}) {
            // Create succeeds even for these names because the file is made in the private folder.
            // The planted link or folder is met only when Commit tries to move the file.
            const int file = output.Create(name);
            ASSERT_GE(file, 0) << name;
            ASSERT_TRUE(WriteAll(file, "payload"));
            ASSERT_TRUE(output.Seal(name, false, std::nullopt));
            EXPECT_FALSE(output.Commit(name)) << name;
        }
    }
    EXPECT_EQ(TempDirectory::ReadFile(victim), "untouched");
    // The dangling link points to "absent" in this folder. Had anything been written through it,
    // that file would now exist beside the victim.
    EXPECT_EQ(Listing(outside.GetPath()), std::set<std::string>{"victim"});
    EXPECT_TRUE(std::filesystem::is_symlink(destination.FilePath("LINK")));
    EXPECT_TRUE(std::filesystem::is_symlink(destination.FilePath("DANGLING")));
    EXPECT_EQ(Listing(destination.GetPath()), (std::set<std::string>{"LINK", "DANGLING", "FOLDER"}));
}

TEST(CabinetOutputFolder, ADestinationThatIsNoFolderCannotBeOpened)
{
    TempDirectory directory;
    const auto file = directory.WriteFile("file", "x");
    for (const std::filesystem::path& path : {directory.FilePath("missing"), file}) {
        CabinetOutputFolder output;
        EXPECT_FALSE(output.Open(path.string())) << path;
        // A failed Open leaves the object usable but closed: Create reports -1 and the listing
        // below stays unchanged.
        EXPECT_EQ(output.Create("X"), -1);
    }
    EXPECT_EQ(Listing(directory.GetPath()), std::set<std::string>{"file"});
}

} // namespace
