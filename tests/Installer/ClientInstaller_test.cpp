/*
 * Installs made-up client releases from a loopback server and checks what reaches the client
 * folder, the uninstall records, the registry and the log. FirstRelease and SecondRelease differ
 * in the engine alone, so installing one after the other shows what an update fetches, replaces or
 * leaves untouched. Tests that need to alter what is served call PublishRelease, change it and
 * then start RunInstall; others pass a release straight to bed_.Install or step a CClientInstaller
 * themselves. The engine's steps have a fixed order beginning with Prepare, and Finish clears the
 * staging folder after success and failure alike.
 */
#include "Installer/ClientInstaller.h"

#include "Installer/CommandLineQuoting.h"
#include "Installer/InstallErrors.h"
#include "Installer/InstallerStrings.h"
#include "Client/Support/ClientPaths.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/UninstallLog.h"
#include "Client/Support/VersionRecords.h"

#include "Platform/Com/ClassRegistration.h"
#include "tests/support/PipedChildProcess.h"
#include "tests/support/InstallerTestBed.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Version of the server libraries that the build produces. Those components are listed under it
// because a staged file whose own version differs from the listed one is refused with
// kErrorInstallData.
constexpr std::array<uint32_t, 4> kProjectVersion{TUVIK_PROJECT_VERSION_PARTS};

TestRelease FirstRelease()
{
    return {VersionText(kFirst),
            {VersionedComponent("libQxengine.so", "engine.cab", kFirst, "engine one"),
             VersionedComponent("libQxprefs.so", "engine.cab", kFirst, "prefs one"),
             VersionedComponent("Qxsetup", "setup.cab", kFirst, "setup one")},
            ""};
}

// The engine changes; the applet and the installer stay as they are.
TestRelease SecondRelease()
{
    TestRelease release = FirstRelease();
    release.installVersion = VersionText(kSecond);
    // The changed engine comes in a cabinet of a new name, so its requests can be counted apart
    // from those for engine.cab. The preferences library still names engine.cab, which an update
    // must not fetch for a file that is already up to date.
    release.components[0] = VersionedComponent("libQxengine.so", "engine2.cab", kSecond, "engine two");
    return release;
}

std::string Installed(const std::string& name)
{
    return TempDirectory::ReadFile(InstallerTestBed::ClientFile(name));
}

// The result of GetCurrentVersion is dropped; where nothing was installed the text is expected to
// be empty.
std::string CurrentVersion()
{
    NarrowString text;
    GetCurrentVersion(text);
    return text.GetText();
}

// A failed read is not reported here and shows up only in the text the caller compares.
std::string UninstallValue(const char* name)
{
    NarrowString text;
    RegGetString(kUninstallKey, name, text, HKEY_LOCAL_MACHINE);
    return text.GetText();
}

// The recorded files with their flags.
std::vector<std::pair<std::string, int32_t>> RecordedFiles()
{
    UninstallFileList files;
    UninstallLog().ReadFiles(files);
    std::vector<std::pair<std::string, int32_t>> texts;
    // The flag is 1 for a file registered as a server and 0 for one that was merely placed.
    for (const auto& [path, flags] : files)
        texts.emplace_back(path.GetText(), flags);
    return texts;
}

// The log lies in the client folder itself, so it outlives the staging folder, and a refused
// installation still adds to it.
std::string InstallLogText()
{
    return TempDirectory::ReadFile(GetClientDirectory("Install.log").GetText());
}

// Tells a file left alone from one swapped for a new file with equal bytes, which a comparison of
// contents cannot do. lstat looks at a link itself and not at what it points to; 0 stands for a
// path that cannot be examined.
ino_t InodeOf(const fs::path& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own bed and no
// installation left from the one before.
class ClientInstallerTest : public ::testing::Test {
protected:
    InstallerTestBed bed_;
};

// Follows one installation through all its steps, then checks the result from four sides: the
// files, the records, the requests the server saw and the log.
TEST_F(ClientInstallerTest, InstallsAFreshClientFromASignedVersionFile)
{
    const TestRelease release = FirstRelease();
    RecordingInstallProgress progress;
    const InstallRun run = bed_.Install(release, &progress);
    // Prepare answers 1 when there is something to install and 0 when there is nothing; an error
    // code takes the place of both.
    EXPECT_EQ(run.prepare, 1);
    EXPECT_EQ(run.download, S_OK);
    EXPECT_EQ(run.install, S_OK) << run.errorText;
    EXPECT_EQ(run.finish, S_OK);
    EXPECT_EQ(run.stateBeforeFinish, InstallState::Installed);

    for (const TestComponent& component : release.components)
        EXPECT_EQ(Installed(component.name), component.bytes) << component.name;
    struct stat status {};
    ASSERT_EQ(stat(InstallerTestBed::ClientFile("Qxsetup").c_str(), &status), 0);
    EXPECT_NE(status.st_mode & S_IXUSR, 0u) << "the installer program must be runnable";
    EXPECT_EQ(CurrentVersion(), "2.0.1.0");
    EXPECT_EQ(UninstallValue("DisplayName"), "Tuvik Client 2.0");

    // Only the installed files, the log and the records stay; the staging
    // folder is gone.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(GetClientDirectory().GetText()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Install.log", "Uninstal.dat", "Qxsetup", "libQxengine.so",
                                            "libQxprefs.so"}));

    // Each cabinet was fetched once, and the bar moved by its bytes.
    EXPECT_EQ(bed_.RequestsFor("engine.cab"), 1u);
    EXPECT_EQ(bed_.RequestsFor("setup.cab"), 1u);
    // Summed in 64 bits, since the steps are 32-bit byte counts. The size of engine.cab is a lower
    // bound and not the exact total, because setup.cab is downloaded as well.
    int64_t stepped = 0;
    for (const int32_t step : progress.steps)
        stepped += step;
    EXPECT_GE(stepped, int64_t(fs::file_size(bed_.work.GetPath() / "engine.cab")));
    EXPECT_NE(std::find(progress.statuses.begin(), progress.statuses.end(),
                        std::make_pair(kStatusDownloading, std::string("engine.cab"))),
              progress.statuses.end());

    const std::string log = InstallLogText();
    for (const char* expected : {": Installation Started", ": Downloading version file ", ": Checking version 2.0.1.0",
                                 "\r\nlibQxengine.so\t0.0.0.0\t2.0.1.0", ": Download Complete\r\n",
                                 "DOWNLOAD: (0x00000000) : engine.cab", "EXTRACT : (0x00000000) : libQxengine.so ",
                                 "COPY    : (0x00000000) : libQxengine.so ", ": Installation Complete\r\n"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}

// The command is stored as one string, so a blank in the path must not break it apart. Unquoted,
// "/programs/Tuvik/Tuvik Client 2/Qxsetup -uninstall" would split into four words instead of two.
TEST_F(ClientInstallerTest, TheUninstallCommandSplitsBackIntoTheInstallerAndItsSwitch)
{
    ASSERT_EQ(bed_.Install(FirstRelease()).install, S_OK);
    const std::string command = UninstallValue("UninstallString");
    const auto words = SplitArgumentVector(command);
    ASSERT_TRUE(words.has_value()) << command;
    EXPECT_EQ(*words, (std::vector<std::string>{InstallerTestBed::ClientFile("Qxsetup").string(), "-uninstall"}));
    // Guards the test itself: with no blank in the path, the split above would succeed without any
    // quoting.
    EXPECT_NE(InstallerTestBed::ClientFile("Qxsetup").string().find(' '), std::string::npos)
        << "the client directory's name has a blank the quoting must keep";
}

TEST_F(ClientInstallerTest, AnUpdateFetchesAndReplacesOnlyWhatChanged)
{
    ASSERT_EQ(bed_.Install(FirstRelease()).install, S_OK);
    // Taken before the update, so that an unchanged inode afterwards proves the file was not
    // swapped for an identical copy.
    const ino_t prefs = InodeOf(InstallerTestBed::ClientFile("libQxprefs.so"));
    const ino_t setup = InodeOf(InstallerTestBed::ClientFile("Qxsetup"));

    const TestRelease release = SecondRelease();
    const InstallRun run = bed_.Install(release);
    EXPECT_EQ(run.prepare, 1);
    EXPECT_EQ(run.install, S_OK) << run.errorText;
    EXPECT_EQ(Installed("libQxengine.so"), release.components[0].bytes);
    EXPECT_EQ(Installed("libQxprefs.so"), release.components[1].bytes);
    EXPECT_EQ(InodeOf(InstallerTestBed::ClientFile("libQxprefs.so")), prefs) << "an up-to-date file was touched";
    EXPECT_EQ(InodeOf(InstallerTestBed::ClientFile("Qxsetup")), setup) << "an up-to-date file was touched";
    // The counts run over both installations: the single requests for engine.cab and setup.cab
    // date from the first one.
    EXPECT_EQ(bed_.RequestsFor("engine2.cab"), 1u);
    EXPECT_EQ(bed_.RequestsFor("engine.cab"), 1u) << "an up-to-date cabinet was fetched again";
    EXPECT_EQ(bed_.RequestsFor("setup.cab"), 1u) << "an up-to-date cabinet was fetched again";
    EXPECT_EQ(CurrentVersion(), "2.0.2.0");

    // The same release again: nothing to install, the servers are
    // registered again and nothing else happens.
    const InstallRun again = bed_.RunInstall();
    EXPECT_EQ(again.prepare, 0);
    EXPECT_EQ(again.registerServers, S_OK);
    EXPECT_EQ(bed_.RequestsFor("engine2.cab"), 1u);
}

TEST_F(ClientInstallerTest, AnOlderVersionIsRefusedAndChangesNothing)
{
    ASSERT_EQ(bed_.Install(SecondRelease()).install, S_OK);
    // Snapshot taken with the newer version in place; the refused attempt must leave the tree
    // equal to it.
    const auto before = bed_.Tree();
    const InstallRun run = bed_.Install(FirstRelease());
    EXPECT_EQ(run.prepare, kErrorOlderVersion);
    EXPECT_EQ(run.stateBeforeFinish, InstallState::Failed);
    EXPECT_EQ(run.errorText, "Attempting to install version 2.0.1.0 over newer version 2.0.2.0.");
    EXPECT_EQ(CurrentVersion(), "2.0.2.0");
    auto after = bed_.Tree();
    // The log is left out on both sides, because the refusal itself is written to it.
    after.erase(GetClientDirectory("Install.log").GetText());
    auto expected = before;
    expected.erase(GetClientDirectory("Install.log").GetText());
    EXPECT_EQ(after, expected);
    EXPECT_NE(InstallLogText().find(": Installing an older version!"), std::string::npos);
    EXPECT_NE(InstallLogText().find(": Failure (0x80045213): Attempting to install version 2.0.1.0"),
              std::string::npos);

    // "0.0.0.0" offers no version and is never refused as older.
    TestRelease unversioned = FirstRelease();
    unversioned.installVersion = "0.0.0.0";
    // The answer is 0 and not an error: the listed engine is older than the installed one and the
    // other two files are equal, so nothing is left to install.
    EXPECT_EQ(bed_.Install(unversioned).prepare, 0);
}

// Replacing a library must give its name to a new file. Writing into the old one would change the
// pages a running process has mapped, while a replaced file lives on for those who still hold it.
TEST_F(ClientInstallerTest, AMappedLibraryIsReplacedUnderARunningProcessThatKeepsItsBytes)
{
    const TestRelease first = FirstRelease();
    ASSERT_EQ(bed_.Install(first).install, S_OK);
    // The child maps the installed engine and says "ready" once it has done so; waiting for that
    // line keeps the update from starting before the mapping exists. After that, a "read" is
    // answered with a line about the mapped bytes.
    PipedChildProcess reader({TUVIK_MAPPED_FILE_READER_PATH, InstallerTestBed::ClientFile("libQxengine.so").string()});
    ASSERT_TRUE(reader.IsStarted());
    ASSERT_EQ(reader.ReadLine(), "ready");
    ASSERT_TRUE(reader.WriteLine("read"));
    const std::optional<std::string> before = reader.ReadLine();
    // Needed for the later comparison: two missing answers would compare equal and hide a child
    // that had died.
    ASSERT_TRUE(before.has_value());

    const TestRelease second = SecondRelease();
    ASSERT_EQ(bed_.Install(second).install, S_OK);
    EXPECT_EQ(Installed("libQxengine.so"), second.components[0].bytes);

    ASSERT_TRUE(reader.WriteLine("read"));
    EXPECT_EQ(reader.ReadLine(), before) << "the running process saw its mapped file change";
    EXPECT_TRUE(reader.IsRunning());
    // An exit status of 0 shows that the child ended in the ordinary way when its input closed and
    // did not crash on its mapping.
    EXPECT_EQ(reader.CloseInputAndWait(), 0);
}

// Were the engine written through the link, the bytes would land in the file outside the client
// folder. The link has to give way to a regular file, and the file it pointed to has to keep its
// contents.
TEST_F(ClientInstallerTest, ALinkPlantedAtATargetIsReplacedNotFollowed)
{
    TempDirectory outside;
    const fs::path victim = outside.WriteFile("victim", "keep me");
    // Nothing is installed yet, so the client folder must be made before a link can be placed in
    // it.
    fs::create_directories(GetClientDirectory().GetText());
    fs::create_symlink(victim, InstallerTestBed::ClientFile("libQxengine.so"));

    const TestRelease release = FirstRelease();
    ASSERT_EQ(bed_.Install(release).install, S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(InstallerTestBed::ClientFile("libQxengine.so")));
    EXPECT_EQ(Installed("libQxengine.so"), release.components[0].bytes);
}

TEST_F(ClientInstallerTest, ServersAreRegisteredByTheirInstalledPathUnlessRegistrationIsOff)
{
    TestRelease release = FirstRelease();
    // A real library is used here, since registration has to load it and call into it.
    release.components.push_back(
        ServerComponent(TUVIK_TEST_SERVER_PATH, "libQxserver.so", "server.cab", kProjectVersion));
    ASSERT_EQ(bed_.Install(release).install, S_OK);
    const std::string server = InstallerTestBed::ClientFile("libQxserver.so").string();
    EXPECT_EQ(RegisteredServerPath(kTestClass), server);
    auto files = RecordedFiles();
    // The uninstaller works from these records, so the flag has to say that this file was
    // registered.
    EXPECT_NE(std::find(files.begin(), files.end(), std::make_pair(server, 1)), files.end())
        << "the server is not recorded as registered";
    ASSERT_EQ(bed_.Uninstall(), S_OK);
    EXPECT_EQ(RegisteredServerPath(kTestClass), "");

    // Set after the uninstall and not before it, because uninstalling removes the preferences key.
    ASSERT_TRUE(PrefSetString(kPrefNoRegister, "1"));
    ASSERT_EQ(bed_.Install(release).install, S_OK);
    EXPECT_EQ(RegisteredServerPath(kTestClass), "");
    files = RecordedFiles();
    // The file is still installed and recorded, now with flag 0, since no registration took place.
    EXPECT_NE(std::find(files.begin(), files.end(), std::make_pair(server, 0)), files.end());
}

// Registration comes after the files are in place, so a server that fails there forces the whole
// placement to be undone: the old engine returns, the new server disappears and the recorded
// version stays 2.0.1.0.
TEST_F(ClientInstallerTest, AFailedRegistrationIsReportedAndThePreviousFilesComeBack)
{
    TestRelease first = FirstRelease();
    first.components.push_back(
        ServerComponent(TUVIK_TEST_SERVER_PATH, "libQxserver.so", "server.cab", kProjectVersion));
    ASSERT_EQ(bed_.Install(first).install, S_OK);
    const std::string server = InstallerTestBed::ClientFile("libQxserver.so").string();
    ASSERT_EQ(RegisteredServerPath(kTestClass), server);
    TestRelease second = SecondRelease();
    // The same server at the same version, already registered by the first installation. Undoing
    // the second one must not take that registration away.
    second.components.push_back(first.components.back());
    second.components.push_back(
        ServerComponent(TUVIK_FAILING_SERVER_PATH, "libQxfailing.so", "failing.cab", kProjectVersion));
    const InstallRun run = bed_.Install(second);
    const std::string failing = InstallerTestBed::ClientFile("libQxfailing.so").string();
    EXPECT_EQ(run.install, kErrorRegister);
    EXPECT_EQ(run.errorText, "Failed to register file: " + failing + ".");
    EXPECT_EQ(Installed("libQxengine.so"), first.components[0].bytes) << "the previous engine was not put back";
    EXPECT_FALSE(fs::exists(failing)) << "the server that failed stayed installed";
    EXPECT_EQ(CurrentVersion(), "2.0.1.0");
    EXPECT_EQ(RegisteredServerPath(kTestClass), server) << "a server installed before lost its registration";
    EXPECT_FALSE(fs::exists(GetInstallDirectory().GetText())) << "Finish left the staging folder";
    // No stray copies beside the targets.
    for (const auto& entry : fs::directory_iterator(GetClientDirectory().GetText()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// Three failures that strike while the new files are still being fetched, unpacked or checked. In
// each case the installed files and the recorded version must stay those of the first release.
TEST_F(ClientInstallerTest, AFailureBeforeThePlacementLeavesThePreviousInstallationAsItWas)
{
    const TestRelease first = FirstRelease();
    ASSERT_EQ(bed_.Install(first).install, S_OK);

    // The change edits the release before it is published; cabinetGone withdraws the engine's
    // cabinet afterwards; code is the error the run must report.
    struct Case {
        const char* what;
        std::function<void(TestRelease&)> change;
        bool cabinetGone;
        HRESULT code;
    };
    const Case cases[] = {
        {"a staged file of another version than listed",
         [](TestRelease& release) {
             release.components.push_back(VersionedComponent("libQxextra.so", "engine2.cab", kFirst, "extra"));
             release.components.back().version = VersionText(kSecond);
         },
         false, kErrorInstallData},
        {"a cabinet the server no longer has", [](TestRelease&) {}, true, kErrorFileDownload},
        {"a cabinet without the component",
         [](TestRelease& release) {
             release.components.push_back(VersionedComponent("libQxmissing.so", "engine2.cab", kSecond, "missing"));
             // Still listed under engine2.cab but left out of it, so the download succeeds and the
             // extraction finds no such file.
             release.components.back().packed = false;
         },
         false, kErrorExtract},
    };
    // The cases share one bed. That works because a failed run leaves the first release installed,
    // which is the starting point the next case needs.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestRelease second = SecondRelease();
        test.change(second);
        PublishRelease(bed_.server, second, bed_.work);
        // Comes after PublishRelease, which has just published the good cabinet under the same
        // name; the 404 must replace it.
        if (test.cabinetGone)
            bed_.server.Publish("engine2.cab", LoopbackHttpServer::Body("gone", 404));
        const InstallRun run = bed_.RunInstall();
        // Compared through errorCode, which holds the failure whichever step it came from.
        EXPECT_EQ(run.errorCode, test.code);
        EXPECT_EQ(run.stateBeforeFinish, InstallState::Failed);
        for (const TestComponent& component : first.components)
            EXPECT_EQ(Installed(component.name), component.bytes) << component.name;
        EXPECT_EQ(CurrentVersion(), "2.0.1.0");
        EXPECT_FALSE(fs::exists(GetInstallDirectory().GetText()));
    }
}

TEST_F(ClientInstallerTest, AStepOutOfOrderFailsAndLeavesTheEngineFailed)
{
    PublishRelease(bed_.server, FirstRelease(), bed_.work);
    CClientInstaller early(true, bed_.Environment());
    // Nothing was prepared, so there is nothing to download. The refusal also turns the state to
    // Failed, and the Install that follows is refused in the same way.
    EXPECT_EQ(early.Download(), kErrorInvalidInstallPoint);
    EXPECT_EQ(early.GetState(), InstallState::Failed);
    EXPECT_EQ(early.Install(), kErrorInvalidInstallPoint);

    CClientInstaller twice(true, bed_.Environment());
    EXPECT_EQ(twice.Prepare(nullptr), 1);
    // Prepare may run once per engine: a second call fails even though the first one succeeded.
    EXPECT_EQ(twice.Prepare(nullptr), kErrorInvalidInstallPoint);
    EXPECT_EQ(twice.GetState(), InstallState::Failed);
    EXPECT_EQ(std::string(twice.GetErrorText().GetText()), "Invalid install point");
    // Finish is still accepted in the Failed state, so a caller can clean up after an error.
    EXPECT_EQ(twice.Finish(), S_OK);
}

TEST_F(ClientInstallerTest, AnUnsignedOrUnreachableVersionFileStopsThePreparation)
{
    InstallerEnvironment offline = bed_.Environment();
    // Replaces the environment's connection check with one that succeeds in asking and answers
    // "not connected", so Prepare stops there with its own error.
    offline.isConnected = [](bool& connected) {
        connected = false;
        return S_OK;
    };
    CClientInstaller notConnected(true, offline);
    EXPECT_EQ(notConnected.Prepare(nullptr), kErrorNoConnection);

    // Nothing has been published yet, so the request for the version file fails. This case must
    // stay ahead of the Publish calls below.
    CClientInstaller missing(true, bed_.Environment());
    EXPECT_EQ(missing.Prepare(nullptr), kErrorVersionFileDownload);
    EXPECT_NE(missing.GetErrorText().Find("Failed to download file https://127.0.0.1:"), -1)
        << missing.GetErrorText().GetText();

    const std::string text = VersionFileText(FirstRelease(), bed_.work);
    bed_.server.Publish("version.txt", text);
    // A proper signature, but over other bytes than the published text. Both files download, so
    // the error is the one for parsing and not the one for downloading.
    bed_.server.Publish("version.txt.sig", bed_.server.Sign("other bytes"));
    CClientInstaller badlySigned(true, bed_.Environment());
    EXPECT_EQ(badlySigned.Prepare(nullptr), kErrorVersionFileParse);
    EXPECT_EQ(badlySigned.Finish(), S_OK);
    EXPECT_FALSE(fs::exists(GetInstallDirectory().GetText()));
    EXPECT_EQ(CurrentVersion(), "");
}

// Names and messages from the version file must reach the log as data. Used as a printf format,
// "%n" would write to memory and "%s" would read an argument nobody passed.
TEST_F(ClientInstallerTest, NamesWithFormatCharactersAreLoggedAsTheyStand)
{
    TestRelease release = FirstRelease();
    // One '%' each: a pair would be expanded as a variable by the reader.
    release.components.push_back(VersionedComponent("lib%n.so", "c%s.cab", kFirst, "percent"));
    release.extraText = "[TextMessages]\r\nFINAL=%n%n%s%s\r\nNEWS=%n%p\r\n";
    // Must come first: it leaves c%s.cab in the work folder, from where the next step reads it to
    // publish it again under its escaped name.
    PublishRelease(bed_.server, release, bed_.work);
    // The name travels escaped in the URL.
    bed_.server.Publish("c%25s.cab", TempDirectory::ReadFile(bed_.work.FilePath("c%s.cab")));
    const InstallRun run = bed_.RunInstall();
    ASSERT_EQ(run.install, S_OK) << run.errorText;
    EXPECT_EQ(Installed("lib%n.so"), release.components.back().bytes);
    const std::string log = InstallLogText();
    EXPECT_NE(log.find("\r\nlib%n.so\t0.0.0.0\t2.0.1.0"), std::string::npos) << log;
    EXPECT_NE(log.find("DOWNLOAD: (0x00000000) : c%s.cab"), std::string::npos) << log;
    EXPECT_NE(log.find("COPY    : (0x00000000) : lib%n.so        "), std::string::npos) << log;
}

} // namespace
