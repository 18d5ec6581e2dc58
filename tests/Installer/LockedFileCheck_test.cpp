/*
 * Checks the probe that tells whether a process has a file mapped, and the installer step that
 * stops for such files. A helper process plays the user of the file: its "ready" line says the
 * mapping exists, and closing its input ends it. The installer is taken through Prepare, Download,
 * CheckLockedFiles and Finish, in that order, with a test server offering a second release.
 */
#include "Installer/ClientInstaller.h"
#include "Installer/LockedFileProbe.h"

#include "Platform/Gui/MessageBox.h"
#include "tests/support/InstallerTestBed.h"
#include "tests/support/PipedChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(LockedFileProbe, AFileIsInUseOnlyWhileAProcessMapsItAndAMissingOneIsNeverMade)
{
    TempDirectory directory;
    const std::filesystem::path missing = directory.FilePath("missing.so");
    EXPECT_FALSE(IsFileInUse(missing.c_str()));
    EXPECT_FALSE(std::filesystem::exists(missing)) << "the probe made the file";

    const std::filesystem::path library = directory.WriteFile("library.so", "library bytes");
    EXPECT_FALSE(IsFileInUse(library.c_str()));
    {
        PipedChildProcess user({TUVIK_MAPPED_FILE_READER_PATH, library.string()});
        ASSERT_EQ(user.ReadLine(), "ready");
        EXPECT_TRUE(IsFileInUse(library.c_str()));
        const std::vector<ProcessEntry> users = FindFileUsers({library.string(), missing.string()});
        // The missing path in the list neither adds a user nor spoils the search for the other
        // one.
        ASSERT_EQ(users.size(), 1u);
        // Linux keeps 15 characters of a process name, so the helper's name arrives cut short.
        EXPECT_EQ(users[0].name, "mapped_file_rea");
        EXPECT_EQ(user.CloseInputAndWait(), 0);
    }
    // The helper has exited by now and its mapping went with it, so the same file is free again.
    EXPECT_FALSE(IsFileInUse(library.c_str()));
    EXPECT_EQ(TempDirectory::ReadFile(library), "library bytes");
}

// One row for the locked file check; prompts is the number of times the callback is expected to
// run.
struct CheckCase {
    const char* what;
    bool required;
    bool mapped;
    bool installedBefore;
    size_t prompts;
};

TEST(LockedFileCheck, OnlyRequiredFilesThatAreReplacedAndInUseStopTheInstall)
{
    const CheckCase cases[] = {
        {"required and mapped", true, true, true, 1},
        {"mapped but not required", false, true, true, 0},
        {"required, not in use", true, false, true, 0},
        {"required, not installed yet", true, false, false, 0},
    };
    for (const CheckCase& entry : cases) {
        InstallerTestBed bed;
        TestComponent engine = VersionedComponent("libQxengine.so", "one.cab", kFirst, "one");
        engine.required = entry.required;
        // Installing the first release puts the library on disk, so that the second one replaces
        // it. Without this step the file is new and nobody can have it mapped.
        if (entry.installedBefore) {
            ASSERT_EQ(bed.Install({VersionText(kFirst), {engine}, ""}).install, S_OK) << entry.what;
        }
        // Declared outside the if so that the helper, and with it the mapping, lasts until the
        // installer has finished.
        std::optional<PipedChildProcess> user;
        if (entry.mapped) {
            user.emplace(std::vector<std::string>{TUVIK_MAPPED_FILE_READER_PATH,
                                                  InstallerTestBed::ClientFile("libQxengine.so").string()});
            ASSERT_EQ(user->ReadLine(), "ready");
        }
        // The second release differs in version, cabinet and content, so the installed library is
        // due for replacement.
        engine = VersionedComponent("libQxengine.so", "two.cab", kSecond, "two");
        engine.required = entry.required;
        PublishRelease(bed.server, {VersionText(kSecond), {engine}, ""}, bed.work);

        CClientInstaller installer(true, bed.Environment());
        ASSERT_EQ(installer.Prepare(nullptr), 1) << entry.what;
        ASSERT_EQ(installer.Download(), S_OK) << entry.what;
        std::vector<std::vector<std::string>> prompts;
        // The callback records the locked paths and answers with cancel. A prompt therefore shows
        // up as E_FAIL, and a check that had nothing to ask ends with S_OK.
        const HRESULT checked = installer.CheckLockedFiles([&](const std::vector<std::string>& locked) {
            prompts.push_back(locked);
            return IDCANCEL;
        });
        EXPECT_EQ(prompts.size(), entry.prompts) << entry.what;
        EXPECT_EQ(checked, entry.prompts ? E_FAIL : S_OK) << entry.what;
        // The state moves on even when the user cancelled, which is why the second check below is
        // refused in all cases.
        EXPECT_EQ(installer.GetState(), InstallState::LockedFilesChecked) << entry.what;
        if (!prompts.empty()) {
            EXPECT_EQ(prompts[0], std::vector<std::string>{InstallerTestBed::ClientFile("libQxengine.so").string()});
        }
        if (!entry.installedBefore) {
            EXPECT_FALSE(std::filesystem::exists(InstallerTestBed::ClientFile("libQxengine.so"))) << entry.what;
        }
        // A second check is out of order.
        EXPECT_EQ(installer.CheckLockedFiles([](const std::vector<std::string>&) { return IDCANCEL; }),
                  MakeHResult(0x80045216u));
        installer.Finish();
        if (user) {
            EXPECT_EQ(user->CloseInputAndWait(), 0);
        }
    }
}

} // namespace
