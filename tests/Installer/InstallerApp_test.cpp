// The installer program's modes run end to end on a machine of their own
// against the loopback update server; the wizard's pages are answered by a
// dialog responder (and photographed) under the X server the tests run on.
#include "Installer/InstallerApp.h"

#include "Installer/InstallErrors.h"
#include "Installer/InstallPage.h"
#include "Installer/InstallPageMessages.h"
#include "Installer/InstallWizardSheet.h"
#include "Installer/LockedFilesDialog.h"
#include "Installer/StartupPage.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/UpdateTrustForTests.h"
#include "Client/Support/VersionRecords.h"

#include "Platform/Gui/GtkSession.h"
#include "Platform/Gui/MessageBox.h"
#include "tests/support/CapturedStandardError.h"
#include "tests/support/InstallerTestBed.h"
#include "tests/support/PipedChildProcess.h"
#include "tests/support/TestArtifacts.h"

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The version is part of the cabinet names and of the components' bytes. Two releases therefore
// never share a cabinet, and a test can tell from an installed file's content which release it
// came from.
TestRelease Release(std::array<uint32_t, 4> version, const std::string& extraText = "")
{
    const std::string marker = VersionText(version);
    TestComponent engine = VersionedComponent("libQxengine.so", "engine-" + marker + ".cab", version, "engine " + marker);
    // The locked-files tests rely on this: the engine is required and libQxprefs.so is not, so a
    // process that maps the engine is the one that is named.
    engine.required = true;
    return {VersionText(version),
            {engine, VersionedComponent("libQxprefs.so", "prefs-" + marker + ".cab", version, "prefs " + marker)},
            extraText};
}

std::string Installed(const std::string& name)
{
    return TempDirectory::ReadFile(InstallerTestBed::ClientFile(name));
}

// The marker value stands for "nothing recorded". A run that stored no code thus cannot pass for
// one that stored 0.
uint32_t InstallReturnCode()
{
    uint32_t code = 0xDEADBEEFu;
    return PrefGetDword(kPrefInstallReturnCode, code) ? code : 0xDEADBEEFu;
}

// Stands in for the checks of the real machine, so the outcome does not depend on its system,
// driver or permissions. A test then replaces the one check it wants to fail.
StartupChecks PassingChecks()
{
    StartupChecks checks;
    checks.systemSupported = [] { return true; };
    checks.openGLExtensions = [] { return true; };
    checks.installPermissions = [] { return true; };
    checks.outdatedDriver = [] { return false; };
    return checks;
}

// Answers every box and page as the test says, and keeps what it was asked.
class Answers {
public:
    // Pages answer with the buttons given for their name, in turn (the last
    // one again when they run out); boxes answer Yes or OK.
    std::map<std::string, std::vector<DialogAnswer>> pages;
    int32_t boxAnswer = IDYES;
    std::vector<DialogRequest> asked;
    // Told of each request before it is answered.
    std::function<void(const DialogRequest&)> beforeAnswer;

    DialogAnswer Answer(const DialogRequest& request)
    {
        // The request is recorded first, then the hook runs, and the answer is chosen last. So the
        // hook can still change boxAnswer or pages for the very request it is told about.
        asked.push_back(request);
        if (beforeAnswer)
            beforeAnswer(request);
        DialogAnswer answer;
        if (request.kind == DialogKind::MessageBox) {
            // A box that has just an OK button gets IDOK whatever boxAnswer says, since Yes, No or
            // Cancel would not be among its buttons.
            answer.button = (request.style & MB_BUTTONMASK) == MB_OK ? IDOK : boxAnswer;
            return answer;
        }
        // Looking up an unknown name adds an empty queue, and the page then gets a
        // default-constructed answer.
        std::vector<DialogAnswer>& queue = pages[request.name];
        if (queue.empty())
            return answer;
        answer = queue.front();
        // The last answer stays in the queue, so a list with one button presses that button as
        // often as the page asks.
        if (queue.size() > 1)
            queue.erase(queue.begin());
        return answer;
    }

    // The pointers lead into asked. They are valid until the next request is recorded or the list
    // is cleared, so call this again after a further run.
    std::vector<const DialogRequest*> Named(const std::string& name) const
    {
        std::vector<const DialogRequest*> found;
        for (const DialogRequest& request : asked)
            if (request.name == name)
                found.push_back(&request);
        return found;
    }
};

DialogAnswer Button(int32_t button, std::string text = {})
{
    DialogAnswer answer;
    answer.button = button;
    answer.text = std::move(text);
    return answer;
}

class InstallerAppTest : public ::testing::Test {
protected:
    InstallerAppTest()
        : responder_([this](const DialogRequest& request) { return answers_.Answer(request); })
    {
    }

    // The observer is set through a static function and may capture this fixture, so it has to be
    // cleared before the fixture is gone.
    ~InstallerAppTest() override { CInstallWizardSheet::SetPageObserverForTests({}); }

    // Every call builds a new CInstallerApp on the same test bed. What an earlier run installed or
    // recorded is there for the next one, which is how the tests do an update after an
    // installation.
    HRESULT Run(const std::vector<std::string>& parameters, StartupChecks checks = PassingChecks())
    {
        CInstallerApp app([this](bool) { return bed_.Environment(); }, std::move(checks));
        return app.Run(parameters);
    }

    // Skips a test that shows the wizard when there is no display, and
    // photographs each page as it waits for its answer.
    bool NeedsDisplay()
    {
        // Returns false and leaves the skipping to the caller, because GTEST_SKIP returns just
        // from the function it stands in.
        if (!EnsureGtk())
            return false;
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Taken once the window has drawn the page as it is asked about.
        CInstallWizardSheet::SetPageObserverForTests([test, this](GtkWidget* window, const std::string& page) {
            // Counts the pictures that were really saved, so comparing screenshots_ at the end of
            // a test also checks how often pages were asked about.
            screenshots_ += SaveWidgetScreenshot(window, "Qxsetup-" + test + "-" + page) ? 1 : 0;
        });
        return true;
    }

    InstallerTestBed bed_;
    Answers answers_;
    // Declared after answers_, which its callback uses. Members are destroyed in reverse order, so
    // the responder goes first.
    ScopedDialogResponder responder_;
    int screenshots_ = 0;
};

TEST_F(InstallerAppTest, SilentModeInstallsWithoutAnyWindowAndKeepsItsResult)
{
    PublishRelease(bed_.server, Release(kFirst), bed_.work);
    const HRESULT result = Run({"-silent", "-remote"});
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(CInstallerApp::ExitCodeOf(result), 0);
    EXPECT_EQ(InstallReturnCode(), 0u);
    EXPECT_EQ(Installed("libQxengine.so"), Release(kFirst).components[0].bytes);
    // The message is evaluated when the check fails, and then the list has a first element.
    EXPECT_TRUE(answers_.asked.empty()) << "a silent run asked " << answers_.asked.front().name;
}

TEST_F(InstallerAppTest, SilentFailuresKeepTheirCodeAndExitWithMinusOne)
{
    // Nothing published: the version file cannot be fetched.
    HRESULT result = Run({"/SILENT"});
    // The switch was given with a slash and in capitals, and it must work just as "-silent" does.
    EXPECT_EQ(result, kErrorVersionFileDownload);
    EXPECT_EQ(CInstallerApp::ExitCodeOf(result), -1);
    EXPECT_EQ(InstallReturnCode(), static_cast<uint32_t>(kErrorVersionFileDownload));

    // A cabinet that does not hold its component: the extraction fails.
    TestRelease broken = Release(kFirst);
    // The version file now says that libQxprefs.so is in the engine's cabinet, while packed =
    // false keeps it out of there. The download succeeds and the fault appears at extraction.
    broken.components[1].cabinet = broken.components[0].cabinet;
    broken.components[1].packed = false;
    PublishRelease(bed_.server, broken, bed_.work);
    result = Run({"-silent"});
    EXPECT_EQ(result, kErrorExtract);
    EXPECT_EQ(InstallReturnCode(), static_cast<uint32_t>(kErrorExtract));
    // The engine itself is in its cabinet, yet it must not be installed either: one component that
    // fails holds back the whole release.
    EXPECT_FALSE(std::filesystem::exists(InstallerTestBed::ClientFile("libQxengine.so")));
    EXPECT_TRUE(answers_.asked.empty());
}

// How a release is published wrong, and what the silent run must say.
struct SilentFailureCase {
    const char* what;
    std::function<void(InstallerTestBed& bed)> publish;
    HRESULT code;
    // The failure's text, up to the server's address, then after it.
    std::string start;
    // The expected message is split in two because the server's port stands between the parts and
    // is not known to the table.
    std::string rest;
    // The program was built without an update key.
    bool trustsNoKey = false;
};

TEST(InstallerAppSilentFailures, ASilentRunThatFailsNamesTheCauseOnStandardErrorAndInTheLog)
{
    // The callbacks in the table refer to release and engineCabinet by reference, so both must
    // live as long as the loop that calls them.
    const TestRelease release = Release(kFirst);
    const std::string engineCabinet = release.components[0].cabinet;
    const SilentFailureCase cases[] = {
        {"no signature file",
         [&](InstallerTestBed& bed) { bed.server.Publish(kVersionFileName, VersionFileText(release, bed.work)); },
         kErrorVersionFileDownload, "Failed to download file https://127.0.0.1:",
         "/update/version.txt.sig: the server answered with status 404."},
        {"a version file changed after signing",
         [&](InstallerTestBed& bed) {
             PublishRelease(bed.server, release, bed.work);
             // This replaces the version file alone. The signature published before still belongs
             // to the text without the added line, so the two no longer match.
             bed.server.Publish(kVersionFileName, VersionFileText(release, bed.work) + "; changed\r\n");
         },
         kErrorVersionFileParse, "The signature https://127.0.0.1:",
         "/update/version.txt.sig does not match the version file or the trusted key."},
        {"a signature by another key",
         [&](InstallerTestBed& bed) {
             const std::string text = VersionFileText(release, bed.work);
             PublishRelease(bed.server, release, bed.work);
             // The signature is made over the same text, but by a newly made server object whose
             // key the bed does not trust.
             bed.server.Publish(std::string(kVersionFileName) + kSignatureSuffix, SignedUpdateServer().Sign(text));
         },
         kErrorVersionFileParse, "The signature https://127.0.0.1:",
         "/update/version.txt.sig does not match the version file or the trusted key."},
        {"a signed release for a build without a key",
         [&](InstallerTestBed& bed) { PublishRelease(bed.server, release, bed.work); }, kErrorVersionFileParse,
         "The signature https://127.0.0.1:",
         "/update/version.txt.sig cannot be checked: this build trusts no update key (it was configured without "
         "TUVIK_UPDATE_PUBLIC_KEY).",
         true},
        {"a cabinet whose SHA-256 differs",
         [&](InstallerTestBed& bed) {
             PublishRelease(bed.server, release, bed.work);
             std::string bytes = TempDirectory::ReadFile(bed.work.FilePath(engineCabinet));
             // Turning one bit of the last byte keeps the size as listed, so the digest is what
             // has to catch the change.
             bytes.back() ^= 1;
             bed.server.Publish(engineCabinet, bytes);
         },
         kErrorFileDownload, "The SHA-256 of " + engineCabinet + " differs from the version file's (https://127.0.0.1:",
         "/update/" + engineCabinet + ": the body's SHA-256 is not the one expected)"},
        {"a cabinet of another size",
         [&](InstallerTestBed& bed) {
             PublishRelease(bed.server, release, bed.work);
             // Four bytes too many. The message must name the size and not the digest, although
             // the digest would differ as well.
             bed.server.Publish(engineCabinet, TempDirectory::ReadFile(bed.work.FilePath(engineCabinet)) + "more");
         },
         kErrorFileDownload, "The size of " + engineCabinet + " differs from the version file's (https://127.0.0.1:",
         "/update/" + engineCabinet + ": the body is longer than "},
        {"a damaged cabinet",
         [&](InstallerTestBed& bed) {
             // Listed with the damaged bytes' size and digest: only libmspack can tell.
             std::string text = VersionFileText(release, bed.work);
             const std::string whole = TempDirectory::ReadFile(bed.work.FilePath(engineCabinet));
             std::string damaged = whole;
             // Inverting the last 16 bytes leaves the length alone, so the size in the version
             // file still holds and just the digest has to be exchanged.
             for (size_t i = damaged.size() - 16; i < damaged.size(); ++i)
                 damaged[i] = static_cast<char>(~damaged[i]);
             const std::string digest = SignedUpdateServer::Sha256Hex(whole);
             text.replace(text.find(digest), digest.size(), SignedUpdateServer::Sha256Hex(damaged));
             for (const TestComponent& component : release.components)
                 bed.server.Publish(component.cabinet, TempDirectory::ReadFile(bed.work.FilePath(component.cabinet)));
             // The loop before this has published the whole cabinet under the same name; this call
             // has to come later so that the damaged bytes are the ones served.
             bed.server.Publish(engineCabinet, damaged);
             // Unlike Publish, this also provides a signature that fits the changed text. Without
             // one the run would stop at the version file and never reach the extraction.
             bed.server.PublishVersionFile(text);
         },
         kErrorExtract, "Failed to extract files. " + engineCabinet + " cannot be read (libmspack: ", ""},
    };
    for (const SilentFailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        InstallerTestBed bed;
        c.publish(bed);
        // The capture starts after publishing, so it holds what the run itself says.
        CapturedStandardError standardError;
        CInstallerApp app(
            [&bed, &c](bool) {
                InstallerEnvironment environment = bed.Environment();
                if (c.trustsNoKey)
                    environment.source.trust =
                        UpdateTrustForTests(std::nullopt, environment.source.trust.GetTrustedCertificates());
                return environment;
            },
            PassingChecks());
        const HRESULT result = app.Run({"-silent"});
        const std::string said = standardError.Text();

        EXPECT_EQ(result, c.code);
        char code[16];
        std::snprintf(code, sizeof code, "0x%08X", static_cast<uint32_t>(c.code));
        const std::string start = std::string("Qxsetup: the silent install failed (") + code + "): " + c.start;
        // rfind with position 0 can match at the very start alone, so this tests that the output
        // begins with the expected text.
        EXPECT_EQ(said.rfind(start, 0), 0u) << said;
        EXPECT_NE(said.find(c.rest), std::string::npos) << said;
        EXPECT_NE(said.find(" (the log is "), std::string::npos) << said;
        // The first line feed is also the last character, so the run said exactly one line.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        // The log's failure line says the same.
        const std::string text = said.substr(said.find("): ") + 3, said.rfind(" (the log is ") - said.find("): ") - 3);
        // The text compared here is the part of the error line between the code's closing "): "
        // and " (the log is ". In the log it has to stand after the same code, followed by a
        // further hexadecimal value in brackets.
        EXPECT_NE(TempDirectory::ReadFile(InstallerTestBed::ClientFile("Install.log"))
                      .find(std::string(": Failure (") + code + "): " + text + " (0x"),
                  std::string::npos)
            << text;
    }
}

TEST_F(InstallerAppTest, UninstallRemovesTheClientAndSilentWinsOverIt)
{
    PublishRelease(bed_.server, Release(kFirst), bed_.work);
    ASSERT_EQ(Run({"-silent"}), S_OK);
    // Both switches: the silent install runs (all is up to date), nothing is
    // removed, and the one line on standard error says so.
    {
        // The inner scope ends this capture before the next one begins, so the two runs' outputs
        // stay apart.
        CapturedStandardError standardError;
        EXPECT_EQ(Run({"-uninstall", "-silent"}), S_OK);
        EXPECT_EQ(standardError.Text(),
                  "Qxsetup: -uninstall was not done because -silent was given (the silent install runs)\n");
    }
    EXPECT_TRUE(std::filesystem::exists(InstallerTestBed::ClientFile("libQxengine.so")));
    EXPECT_TRUE(answers_.asked.empty());

    CapturedStandardError standardError;
    EXPECT_EQ(Run({"-uninstall"}), S_OK);
    EXPECT_EQ(standardError.Text(), "");
    EXPECT_EQ(InstallReturnCode(), 0u);
    EXPECT_FALSE(std::filesystem::exists(InstallerTestBed::ClientFile("libQxengine.so")));
    // Without the silent switch the uninstall reports its result in a box. The responder answers
    // it, so this test needs no display.
    ASSERT_EQ(answers_.asked.size(), 1u);
    EXPECT_EQ(answers_.asked[0].kind, DialogKind::MessageBox);
    EXPECT_EQ(answers_.asked[0].text, "The uninstall was successful.");
}

TEST_F(InstallerAppTest, TheRemoteWizardInstallsShowsEachMessageOnceAndEndsWithFinish)
{
    if (!NeedsDisplay())
        GTEST_SKIP() << "no display";
    const std::string messages = "[TextMessages]\r\nFINAL=<b>Tuvik Client %s</b> is ready.\r\n"
                                 "news=\\n<span foreground='red'>News</span> &amp; more\r\n";
    PublishRelease(bed_.server, Release(kFirst, messages), bed_.work);
    answers_.pages["install"] = {Button(ID_WIZFINISH)};
    HRESULT result = Run({"/Remote"});
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(InstallReturnCode(), 0u);
    EXPECT_EQ(Installed("libQxengine.so"), Release(kFirst).components[0].bytes);
    std::vector<const DialogRequest*> pages = answers_.Named("install");
    // The page asks for its answer once, and by then it already shows the final text: Finish comes
    // after the work and not before it.
    ASSERT_EQ(pages.size(), 1u);
    // Shown as text, markup and all.
    EXPECT_EQ(pages[0]->text, "<b>Tuvik Client 2.0.1.0</b> is ready.\r\n<span foreground='red'>News</span> &amp; more");
    EXPECT_EQ(screenshots_, 1);

    // The update: the thanks, and the message this user has seen is not shown again.
    PublishRelease(bed_.server, Release(kSecond, "[TextMessages]\r\nnews=seen\r\nnew=\\nNew!\r\n"), bed_.work);
    // Clearing the list invalidates the pointers in pages, which is why they are fetched again
    // after the second run.
    answers_.asked.clear();
    result = Run({"-remote"});
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(Installed("libQxengine.so"), Release(kSecond).components[0].bytes);
    pages = answers_.Named("install");
    ASSERT_EQ(pages.size(), 1u);
    // This release has no FINAL message, so the usual thanks stand first and the one unseen
    // message follows.
    EXPECT_EQ(pages[0]->text, ResultText(S_OK, VersionText(kSecond).c_str(), "").GetText() + std::string("\r\nNew!"));
}

TEST_F(InstallerAppTest, AFailedInstallShowsItsErrorLeavesOnlyFinishAndHelpFindsTheCode)
{
    if (!NeedsDisplay())
        GTEST_SKIP() << "no display";
    TestRelease broken = Release(kFirst);
    // The same broken release as in the silent test: the second component is listed in a cabinet
    // that does not hold it.
    broken.components[1].cabinet = broken.components[0].cabinet;
    broken.components[1].packed = false;
    PublishRelease(bed_.server, broken, bed_.work);
    // Cancel is disabled once the work has ended: only Finish closes the page.
    answers_.pages["install"] = {Button(IDCANCEL), Button(ID_WIZFINISH)};
    // The sheet is used directly and not through CInstallerApp, because its error code and help
    // address are read after it has closed.
    CInstallWizardSheet sheet(true, bed_.Environment(), PassingChecks());
    EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH);
    const std::vector<const DialogRequest*> pages = answers_.Named("install");
    // The ignored Cancel makes the page ask a second time, and that request is answered with
    // Finish.
    ASSERT_EQ(pages.size(), 2u);
    // The cause follows the code's text: the cabinet that lacks the component.
    EXPECT_TRUE(pages[1]->text.starts_with("Unable to install Tuvik Client due to the following error:\r\n\r\n"
                                           "[ Failed to extract files. " + broken.components[1].cabinet +
                                           " holds no entry named libQxprefs.so ]"))
        << pages[1]->text;
    EXPECT_EQ(answers_.Named("message box").size(), 0u) << "Cancel asked while disabled";
    EXPECT_EQ(sheet.GetErrorCode(), kErrorExtract);
    // The version is the program's own; a test program has none.
    EXPECT_NE(sheet.HelpUrl().find("/client/error/clienterrorhelp.php3?lang=en&vers="), std::string::npos)
        << sheet.HelpUrl();
    // The id is the error code as eight hexadecimal digits, which ties the help page to the value
    // that GetErrorCode returned above.
    EXPECT_TRUE(sheet.HelpUrl().ends_with("&id=8004520E")) << sheet.HelpUrl();
    EXPECT_EQ(screenshots_, 2);
}

struct StartupCase {
    const char* failing;
    HRESULT code;
    const char* text;
};

TEST_F(InstallerAppTest, AFailedStartupCheckShowsWhyWithFinishAndHelpForItsCode)
{
    if (!NeedsDisplay())
        GTEST_SKIP() << "no display";
    const StartupCase cases[] = {
        {"system", MakeHResult(0x80044E2Cu), "Incompatible Operating System \n\n"},
        {"opengl", MakeHResult(0x80044E2Du), "Your Video Card or Video Card Driver does not support OpenGL"},
        {"permissions", MakeHResult(0x80044E32u), "Inadequate permissions.\n\n"},
    };
    for (const StartupCase& entry : cases) {
        StartupChecks checks = PassingChecks();
        const std::string failing = entry.failing;
        // Two checks fail by returning false. The OpenGL one throws instead, to show that an
        // exception from a check counts as a failed check and does not leave the wizard.
        if (failing == "system")
            checks.systemSupported = [] { return false; };
        else if (failing == "opengl")
            checks.openGLExtensions = []() -> bool { throw std::runtime_error("no driver"); };
        else
            checks.installPermissions = [] { return false; };
        answers_.asked.clear();
        // Help leaves the page open and Next does not lead past a failed check, so the page asks
        // three times before Finish closes it.
        answers_.pages["startup"] = {Button(kWizardHelpButton), Button(ID_WIZNEXT), Button(ID_WIZFINISH)};
        CInstallWizardSheet sheet(false, bed_.Environment(), checks);
        EXPECT_EQ(sheet.DoModal(), ID_WIZFINISH) << failing;
        const std::vector<const DialogRequest*> pages = answers_.Named("startup");
        ASSERT_EQ(pages.size(), 3u) << failing;
        EXPECT_TRUE(pages[0]->text.starts_with(entry.text)) << pages[0]->text;
        EXPECT_TRUE(pages[0]->text.ends_with("\n\nPlease select the Help button for additional information."));
        EXPECT_EQ(sheet.GetErrorCode(), entry.code);
        // "&id=", eight digits and the terminating null take 13 of the 16 bytes.
        char id[16];
        std::snprintf(id, sizeof id, "&id=%08X", static_cast<uint32_t>(entry.code));
        EXPECT_TRUE(sheet.HelpUrl().ends_with(id)) << sheet.HelpUrl();
    }
    EXPECT_FALSE(std::filesystem::exists(InstallerTestBed::ClientFile("libQxengine.so")));
    // Three cases with three requests each give nine pictures.
    EXPECT_EQ(screenshots_, 9);
}

TEST_F(InstallerAppTest, CancellingTheWizardOrTheDriverWarningFailsTheRun)
{
    if (!NeedsDisplay())
        GTEST_SKIP() << "no display";
    StartupChecks failing = PassingChecks();
    failing.installPermissions = [] { return false; };
    // No to "really cancel?" keeps the page; Yes ends the wizard.
    answers_.pages["startup"] = {Button(IDCANCEL)};
    answers_.boxAnswer = IDNO;
    // Counts how often the page is shown. The first Cancel meets No and the page comes back; at
    // the second showing the answer changes to Yes, so the next Cancel ends the wizard. That makes
    // the two boxes expected below.
    int asks = 0;
    // This takes the place of the observer set by NeedsDisplay, so no pictures are taken in this
    // test.
    CInstallWizardSheet::SetPageObserverForTests([&](GtkWidget*, const std::string&) {
        if (++asks == 2)
            answers_.boxAnswer = IDYES;
    });
    HRESULT result = Run({}, failing);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(CInstallerApp::ExitCodeOf(result), -1);
    // The same value as E_FAIL: a cancelled run records its failure just as a failed one does.
    EXPECT_EQ(InstallReturnCode(), 0x80004005u);
    std::vector<const DialogRequest*> boxes = answers_.Named("message box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->text, "Do you really want to cancel the installation?");

    // The outdated driver's warning: Cancel ends the run before any page.
    answers_.asked.clear();
    // The warning is a box with OK and Cancel, so its answer comes from boxAnswer and not from the
    // page queues.
    answers_.boxAnswer = IDCANCEL;
    StartupChecks outdated = PassingChecks();
    outdated.outdatedDriver = [] { return true; };
    PublishRelease(bed_.server, Release(kFirst), bed_.work);
    result = Run({"-remote"}, outdated);
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(InstallReturnCode(), 0x80004005u);
    // The warning is the single request, so neither a page nor the "really cancel?" question
    // followed it.
    ASSERT_EQ(answers_.asked.size(), 1u);
    EXPECT_TRUE(answers_.asked[0].text.starts_with("Your display driver may be outdated!"));
    EXPECT_EQ(answers_.asked[0].style & MB_BUTTONMASK, MB_OKCANCEL);
    EXPECT_FALSE(std::filesystem::exists(InstallerTestBed::ClientFile("libQxengine.so")));
}

// The wizard meets a running process that maps the engine's library.
class LockedFilesWizardTest : public InstallerAppTest {
protected:
    void SetUp() override
    {
        // The order matters: the first release has to be installed before the helper processes can
        // map its files, and the second is published so that the following run has something to
        // replace.
        PublishRelease(bed_.server, Release(kFirst), bed_.work);
        ASSERT_EQ(Run({"-silent"}), S_OK);
        PublishRelease(bed_.server, Release(kSecond), bed_.work);
        engineUser_.emplace(std::vector<std::string>{TUVIK_MAPPED_FILE_READER_PATH,
                                                     InstallerTestBed::ClientFile("libQxengine.so").string()});
        prefsUser_.emplace(std::vector<std::string>{TUVIK_MAPPED_FILE_READER_PATH,
                                                    InstallerTestBed::ClientFile("libQxprefs.so").string()});
        // The helper's line is waited for so that a test does not start the update before the
        // process is up. A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(engineUser_->ReadLine(), "ready");
        ASSERT_EQ(prefsUser_->ReadLine(), "ready");
    }

    // Maps the engine's library, which is required.
    std::optional<PipedChildProcess> engineUser_;
    // Maps a file that is not required.
    std::optional<PipedChildProcess> prefsUser_;
};

TEST_F(LockedFilesWizardTest, TheProcessMappingARequiredFileIsNamedAndForceQuitEndsOnlyIt)
{
    if (!NeedsDisplay())
        GTEST_SKIP() << "no display";
    answers_.pages["locked files"] = {Button(kLockedFilesForceQuit)};
    answers_.pages["install"] = {Button(ID_WIZFINISH)};
    EXPECT_EQ(Run({"-remote"}), S_OK);

    const std::vector<const DialogRequest*> dialogs = answers_.Named("locked files");
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(dialogs[0]->items.size(), 1u) << "only the process that maps the required file";
    // Linux keeps at most 15 characters of a process's name, so the helper's longer name is cut to
    // "mapped_file_rea" before the bracket.
    EXPECT_TRUE(dialogs[0]->items[0].text.starts_with("mapped_file_rea (")) << dialogs[0]->items[0].text;
    EXPECT_EQ(dialogs[0]->initialText, InstallerTestBed::ClientFile("libQxengine.so").string() + "\r\n");
    EXPECT_TRUE(dialogs[0]->text.starts_with("The following application(s) may be using"));
    const std::vector<const DialogRequest*> confirmations = answers_.Named("message box");
    // The confirmation is a Yes/No box and gets the default Yes. Its text repeats the list entry,
    // so the user confirms the process that was shown.
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0]->text, "Force " + dialogs[0]->items[0].text + " to quit? Any unsaved work in it will be lost.");

    EXPECT_FALSE(engineUser_->IsRunning()) << "Force Quit left the process running";
    EXPECT_TRUE(prefsUser_->IsRunning()) << "Force Quit ended a process it did not name";
    EXPECT_EQ(Installed("libQxengine.so"), Release(kSecond).components[0].bytes);
    // Closing its input lets the helper end by itself. The exit code 0 shows that it was still
    // working normally after the update.
    EXPECT_EQ(prefsUser_->CloseInputAndWait(), 0);
}

TEST_F(LockedFilesWizardTest, CancelAtTheLockedFilesDialogGivesTheUpdateUpAndOffersItAgain)
{
    if (!NeedsDisplay())
        GTEST_SKIP() << "no display";
    // The control's record that this version was offered.
    ASSERT_TRUE(PrefSetDword(VersionText(kSecond).c_str(), 1));
    // No to Force Quit's question changes nothing; then Retry, then Cancel.
    answers_.boxAnswer = IDNO;
    // The refused Force Quit and the fruitless Retry both lead back to the dialog, as the engine
    // is still mapped. So it asks three times, and the Cancel ends it.
    answers_.pages["locked files"] = {Button(kLockedFilesForceQuit), Button(kLockedFilesRetry), Button(IDCANCEL)};
    answers_.pages["install"] = {Button(ID_WIZFINISH)};
    EXPECT_EQ(Run({"-remote"}), S_OK) << "the wizard ended with Finish";

    EXPECT_EQ(answers_.Named("locked files").size(), 3u);
    const std::vector<const DialogRequest*> pages = answers_.Named("install");
    ASSERT_EQ(pages.size(), 1u);
    // Giving up at the dialog is told on the install page as a failure, although the run itself
    // returns S_OK once Finish is pressed.
    EXPECT_NE(pages[0]->text.find("[ Unable to install/update because some required files are in use. ]"),
              std::string::npos)
        << pages[0]->text;
    uint32_t offered = 0;
    // The record set at the start of the test must be gone; while it exists, this version counts
    // as already offered.
    EXPECT_FALSE(PrefGetDword(VersionText(kSecond).c_str(), offered));
    EXPECT_TRUE(engineUser_->IsRunning());
    EXPECT_EQ(Installed("libQxengine.so"), Release(kFirst).components[0].bytes);
    EXPECT_EQ(engineUser_->CloseInputAndWait(), 0);
}

TEST_F(LockedFilesWizardTest, ACancelThatComesOnceTheInstallCannotStopEndsTheRunAsTheInstallDid)
{
    if (!NeedsDisplay())
        GTEST_SKIP() << "no display";
    const std::string second = Release(kSecond).components[0].bytes;
    answers_.pages["locked files"] = {Button(kLockedFilesRetry)};
    // The hook steers two moments of one run: at the locked-files dialog it frees the file and
    // arranges for the windows to be closed, and at the cancel question it holds the answer back
    // until the new engine is installed.
    answers_.beforeAnswer = [&](const DialogRequest& request) {
        if (request.name == "locked files") {
            // The file is free at the retry, so the worker goes on to
            // install; the user closes the wizard right then.
            EXPECT_EQ(engineUser_->CloseInputAndWait(), 0);
            // The closing is left to an idle callback, so it comes from the main loop and not from
            // within the answer that is being given. The unary plus turns the lambda into the
            // plain function pointer that GLib takes.
            g_idle_add(+[](gpointer) -> gboolean {
                GList* windows = gtk_window_list_toplevels();
                for (GList* window = windows; window; window = window->next)
                    if (gtk_widget_get_visible(GTK_WIDGET(window->data)))
                        gtk_window_close(GTK_WINDOW(window->data));
                // Frees the list itself; the windows in it belong to GTK.
                g_list_free(windows);
                return G_SOURCE_REMOVE;
            }, nullptr);
        } else if (request.kind == DialogKind::MessageBox
                   && request.text.starts_with("Do you really want to cancel")) {
            // Yes comes only once the worker has put the new files in place;
            // meanwhile this thread serves what the worker hands it.
            while (Installed("libQxengine.so") != second)
                g_main_context_iteration(nullptr, TRUE);
        }
    };
    // The late Yes must not turn a finished install into E_FAIL, as it does in the test that
    // cancels at the startup page. The process that maps libQxprefs.so is still running, but that
    // file is not required and does not hold up the update.
    EXPECT_EQ(Run({"-remote"}), S_OK) << "the install was done: the run says so";
    EXPECT_EQ(InstallReturnCode(), 0u);
    EXPECT_EQ(Installed("libQxengine.so"), second);
    // Exactly one box proves that the cancel question was really asked, and so that the wait in
    // the hook took place.
    EXPECT_EQ(answers_.Named("message box").size(), 1u);
}

} // namespace
