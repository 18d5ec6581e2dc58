// The installer, the updater, the uninstaller and the rename list meet
// links, pipes and version files planted as an attacker would plant them:
// nothing outside the root is created, changed or deleted, nothing waits
// for ever, the run ends with the code it must, and a refused update leaves
// the previous installation byte for byte.
#include "Installer/InstallErrors.h"
#include "Installer/InstallerApp.h"
#include "Client/Support/ClientPaths.h"
#include "Client/Support/RenameOnReboot.h"
#include "Client/Support/UninstallLog.h"

#include "tests/support/InstallerTestBed.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every entry below the folder: a file's bytes, a link's target, or
// "folder".
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    // The map sorts by path, so two snapshots compare equal whatever order the directory iterator
    // returns its entries in.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        // Links are tested first because is_directory and is_regular_file follow them: a link to a
        // folder would otherwise be recorded as a folder. Pipes fall through to "special" and are
        // never opened, since reading one could block.
        if (entry.is_symlink())
            entries[path] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[path] = "folder";
        else if (entry.is_regular_file())
            entries[path] = TempDirectory::ReadFile(entry.path());
        else
            entries[path] = "special";
    }
    return entries;
}

TestRelease FirstRelease()
{
    // Both components come from one cabinet, so this release needs a single cabinet for its two
    // files.
    return {VersionText(kFirst),
            {VersionedComponent("libQxengine.so", "engine.cab", kFirst, "engine one"),
             VersionedComponent("libQxprefs.so", "engine.cab", kFirst, "prefs one")},
            ""};
}

// The engine changes and a component arrives where the case says.
TestRelease SecondRelease(const std::string& destination = "plugins")
{
    // Built on the first release: the engine moves to a new cabinet and version, libQxprefs.so
    // keeps its version and engine.cab, and the plugin is new. An update therefore has one file to
    // replace, one to leave and one to add.
    TestRelease release = FirstRelease();
    release.installVersion = VersionText(kSecond);
    release.components[0] = VersionedComponent("libQxengine.so", "engine2.cab", kSecond, "engine two");
    TestComponent arriving = VersionedComponent("libQxplugin.so", "plugin.cab", kSecond, "plugin two");
    arriving.destination = destination;
    release.components.push_back(arriving);
    return release;
}

fs::path Root()
{
    return GetInstallPrefix().GetText();
}

// A folder's path without its trailing '/'.
fs::path Folder(const PathString& directory)
{
    NarrowString path = directory;
    path.TrimTrailingBackslash();
    return path.GetText();
}

void PlantLink(const fs::path& at, const fs::path& to)
{
    // remove_all on a link removes the link and not what it leads to. The parent is created
    // because the case without a previous installation may not have it yet, and the link could not
    // be made without it.
    fs::remove_all(at);
    fs::create_directories(at.parent_path());
    fs::create_directory_symlink(to, at);
}

void PlantPipe(const fs::path& at)
{
    fs::remove_all(at);
    // A fatal assertion leaves just this function, so the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(mkfifo(at.c_str(), 0644), 0) << at;
}

enum class Run { Update, Uninstall };

// A row is played in this order: the first release if previous is set, then plant, then publishing
// of release, then run. So plant can replace things that the first installation made.
struct HostileCase {
    const char* what;
    // The first release is installed before the case plants.
    bool previous;
    // Plants the link or pipe; given the folder outside the root.
    std::function<void(const fs::path& outside)> plant;
    TestRelease release;
    Run run;
    HRESULT expected;
};

// The installer gets its surroundings through a callback, here the test bed's environment whatever
// the flag says. The callback holds a reference to the bed, which therefore has to outlive the
// run.
HRESULT RunInstaller(InstallerTestBed& bed, Run run)
{
    CInstallerApp app([&bed](bool) { return bed.Environment(); }, {});
    return app.Run(run == Run::Update ? std::vector<std::string>{"-silent", "-remote"}
                                      : std::vector<std::string>{"-uninstall"});
}

std::string Installed(const std::string& name)
{
    return TempDirectory::ReadFile(InstallerTestBed::ClientFile(name));
}

TEST(HostileRoot, NothingOutsideTheRootIsTouchedAndARefusedUpdateKeepsThePreviousFiles)
{
    // The plugin is moved into engine2.cab, the engine's own cabinet, and the engine loses its
    // digest. The two entries then disagree about one download, and the row below expects the
    // version file to be refused for it.
    TestRelease sharedWithoutDigest = SecondRelease();
    sharedWithoutDigest.components.back().cabinet = "engine2.cab";
    sharedWithoutDigest.components[0].digest = false;
    const HostileCase cases[] = {
        {"the staging folder a link out", true,
         [](const fs::path& outside) { PlantLink(Folder(GetInstallDirectory()), outside); }, SecondRelease(),
         Run::Update, kErrorVersionFileDownload},
        {"a destination folder a link out", true,
         [](const fs::path& outside) { PlantLink(InstallerTestBed::ClientFile("plugins"), outside); },
         SecondRelease(), Run::Update, kErrorCopy},
        {"the system folder a link out", true,
         [](const fs::path& outside) { PlantLink(Folder(GetSystemDirectory()), outside); },
         SecondRelease("%SYSTEM%"), Run::Update, kErrorCopy},
        {"the maker folder a link out", false,
         [](const fs::path& outside) { PlantLink(Folder(GetMakerDirectory()), outside); }, SecondRelease(),
         Run::Update, kErrorClientDirectory},
        {"a rename line through a link", true,
         [](const fs::path& outside) {
             PlantLink(Root() / "linked", outside);
             std::ofstream(Root() / "staged") << "staged";
             // A line reads destination=source, and NUL as destination asks for a delete. The four
             // lines try in turn a delete through the link, a move into the linked folder, a move
             // out of it, and a delete of the link itself. The run must still end with S_OK, and
             // the snapshot comparison shows whether the outside folder was changed.
             std::ofstream(Root() / "WinInit.Ini")
                 << "[Rename]\r\nNUL=" << (Root() / "linked" / "victim").string() << "\r\n"
                 << (Root() / "linked" / "new").string() << "=" << (Root() / "staged").string() << "\r\n"
                 << (Root() / "taken").string() << "=" << (Root() / "linked" / "victim").string() << "\r\n"
                 << "NUL=" << (Root() / "linked").string() << "\r\n";
         },
         FirstRelease(), Run::Update, S_OK},
        // A pipe in a file's place is never waited on; the update goes on.
        {"a pipe as the rename list", true, [](const fs::path&) { PlantPipe(Root() / "WinInit.Ini"); },
         SecondRelease(), Run::Update, S_OK},
        {"a pipe as the install log", true,
         [](const fs::path&) { PlantPipe(InstallerTestBed::ClientFile("Install.log")); }, SecondRelease(),
         Run::Update, S_OK},
        {"a pipe as the uninstall records at an update", true,
         [](const fs::path&) { PlantPipe(InstallerTestBed::ClientFile("Uninstal.dat")); }, SecondRelease(),
         Run::Update, S_OK},
        {"a pipe as the uninstall records at uninstall", true,
         [](const fs::path&) { PlantPipe(InstallerTestBed::ClientFile("Uninstal.dat")); }, FirstRelease(),
         Run::Uninstall, S_OK},
        {"two components of one download, only the second with a digest", true, [](const fs::path&) {},
         sharedWithoutDigest, Run::Update, kErrorVersionFileParse},
        {"a component going into the staging folder", true, [](const fs::path&) {}, SecondRelease("Install"),
         Run::Update, kErrorVersionFileParse},
    };
    // The bed and the outside folder are made anew for each row, so nothing planted by one case
    // reaches the next.
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerTestBed bed;
        if (c.previous)
            ASSERT_EQ(bed.Install(FirstRelease()).install, S_OK);
        // Read before planting, as the plant step may replace installed things. Without a previous
        // installation the map stays empty, and the comparison after the run has nothing to go
        // through.
        std::map<std::string, std::string> before;
        for (const char* name : {"libQxengine.so", "libQxprefs.so"})
            if (fs::exists(InstallerTestBed::ClientFile(name)))
                before[name] = Installed(name);
        TempDirectory outside;
        outside.WriteFile("victim", "keep me");
        fs::create_directory(outside.GetPath() / "folder");
        outside.WriteFile("folder/inside", "keep me too");
        // Taken before the links are planted and compared after the run, so a file that was
        // created, changed or deleted outside makes the two maps differ.
        const std::map<std::string, std::string> outsideBefore = Snapshot(outside.GetPath());
        c.plant(outside.GetPath());
        PublishRelease(bed.server, c.release, bed.work);

        const HRESULT result = RunInstaller(bed, c.run);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(CInstallerApp::ExitCodeOf(result), c.expected == S_OK ? 0 : -1);
        EXPECT_EQ(Snapshot(outside.GetPath()), outsideBefore);
        // These checks hold for refused updates alone: an update that ends with S_OK may replace
        // the engine, and an uninstall removes files.
        if (FAILED(c.expected)) {
            for (const auto& [name, bytes] : before)
                EXPECT_EQ(Installed(name), bytes) << name;
            EXPECT_FALSE(fs::exists(InstallerTestBed::ClientFile("libQxplugin.so")));
        }
    }
}

// No first release is installed here, so the system folder is not prepared by an earlier run and
// no older file stands in the component's place.
TEST(HostileRoot, OnANewRootASystemComponentArrivesNowAndItsFolderIsRecorded)
{
    InstallerTestBed bed;
    const TestRelease release = SecondRelease("%SYSTEM%");
    PublishRelease(bed.server, release, bed.work);
    ASSERT_EQ(RunInstaller(bed, Run::Update), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(Folder(GetSystemDirectory()) / "libQxplugin.so"),
              release.components.back().bytes);
    EXPECT_FALSE(fs::exists(GetRenameListPath().GetText())) << "nothing is left for the next start";
    const std::string records = TempDirectory::ReadFile(InstallerTestBed::ClientFile("Uninstal.dat"));
    // The leading line feed ties the match to the start of a line, and the "=" followed directly
    // by the line break means that the folder is recorded with an empty value.
    EXPECT_NE(records.find("\n" + Folder(GetSystemDirectory()).string() + "=\r\n"), std::string::npos) << records;
}

} // namespace
