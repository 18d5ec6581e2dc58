/*
 * Installs a client, runs the uninstaller and compares the machine with what it was before. The
 * uninstaller works from Uninstal.dat in the client folder, so several tests write extra entries
 * into that file between the installation and the removal. They check that it removes what belongs
 * to the client, refuses entries that lead elsewhere, and reports in a message box what it could
 * not delete. The texts of the boxes are read back through the bed, which collects them.
 */
#include "Installer/ClientInstaller.h"

#include "Installer/InstallErrors.h"
#include "Client/Support/ClientPaths.h"
#include "Client/Support/Preferences.h"
#include "Client/Support/RenameOnReboot.h"
#include "Client/Support/SelfRegistration.h"
#include "Client/Support/VersionRecords.h"

#include "Platform/Com/ClassRegistration.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "tests/support/InstallerTestBed.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr std::array<uint32_t, 4> kProjectVersion{TUVIK_PROJECT_VERSION_PARTS};

TestRelease Release(std::array<uint32_t, 4> engineVersion, bool withServer = true)
{
    TestRelease release{VersionText(engineVersion),
                        {VersionedComponent("libQxengine.so", "engine" + VersionText(engineVersion) + ".cab",
                                            engineVersion, VersionText(engineVersion)),
                         VersionedComponent("Qxsetup", "setup.cab", kFirst, "setup")},
                        ""};
    if (withServer)
        release.components.push_back(
            ServerComponent(TUVIK_TEST_SERVER_PATH, "libQxserver.so", "server.cab", kProjectVersion));
    return release;
}

// A key that cannot be opened for whatever reason counts as absent. An opened one has to be closed
// again before returning.
bool KeyExists(HKEY root, const char* path)
{
    HKEY key{};
    if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The result of the read is dropped, so a missing value shows up only in the text compared.
std::string Value(HKEY root, const char* key, const char* name)
{
    NarrowString text;
    RegGetString(key, name, text, root);
    return text.GetText();
}

class ClientUninstallTest : public ::testing::Test {
protected:
    // Needs at least one recorded box, since back() on an empty container is undefined; tests
    // assert that first.
    const MessageBoxRequest& LastBox() const { return bed_.messageBoxes.back(); }

    InstallerTestBed bed_;
};

TEST_F(ClientUninstallTest, InstallUpdateAndUninstallLeaveTheMachineAsItWas)
{
    // Taken before anything is installed, so equality at the end covers whatever the installation,
    // the update and the uninstall left behind.
    const auto before = bed_.Tree();
    ASSERT_EQ(bed_.Install(Release(kFirst)).install, S_OK);
    // An update on top of the first installation, so the removal has to cope with records that two
    // runs have written.
    ASSERT_EQ(bed_.Install(Release(kSecond)).install, S_OK);
    ASSERT_EQ(RegisteredServerPath(kTestClass), InstallerTestBed::ClientFile("libQxserver.so").string());
    // Gives the preferences key a user's value; it must be removed along with the rest.
    ASSERT_TRUE(PrefSetString("AutomaticallyUpdate", "0"));
    // Without a difference here, the comparison after the uninstall would prove nothing.
    ASSERT_NE(bed_.Tree(), before);

    EXPECT_EQ(bed_.Uninstall(), S_OK);
    ASSERT_FALSE(bed_.messageBoxes.empty());
    EXPECT_EQ(std::string(LastBox().text.GetText()), "The uninstall was successful.");
    EXPECT_EQ(std::string(LastBox().caption.GetText()), "Tuvik Client 2.0");
    EXPECT_EQ(bed_.Tree(), before);
    EXPECT_EQ(RegisteredServerPath(kTestClass), "");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kCurrentVersionKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kLatestVersionKey));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kPreferencesKey));

    // Run again, there is nothing left to remove: the records file, gone
    // already, cannot be deleted, so it is the one item left for the restart.
    EXPECT_EQ(bed_.Uninstall(), S_OK);
    EXPECT_EQ(std::string(LastBox().text.GetText()),
              std::string("The following items will be deleted the next time your computer is restarted:\r\n\r\n") +
                  GetClientDirectory("Uninstal.dat").GetText() + "\r\n");
    EXPECT_EQ(LastBox().icon, MessageBoxIcon::Warning);
    // The restart finds nothing to delete: the machine is as it was, with an
    // emptied list of renames.
    ApplyPendingRenames();
    auto expected = before;
    expected.emplace(GetRenameListPath().GetText(), "");
    EXPECT_EQ(bed_.Tree(), expected);
}

// The records file can hold any path or key, so an entry alone must not be enough to delete
// something. Each planted target lies outside the client or is reached by a detour, and must
// survive while the client itself is removed.
TEST_F(ClientUninstallTest, RecordsPlantedOutsideTheClientAreNeverActedOn)
{
    // Installed without its own server, so the registration checked at the end can only come from
    // the copy outside.
    ASSERT_EQ(bed_.Install(Release(kFirst, false)).install, S_OK);
    TempDirectory outside;
    const fs::path victim = outside.WriteFile("victim", "keep me");
    const fs::path folder = outside.GetPath() / "folder";
    fs::create_directories(folder);
    outside.WriteFile("folder/inside", "keep me too");
    // A server outside, registered from there, recorded as one of ours.
    const fs::path server = outside.GetPath() / "libforeign.so";
    fs::copy_file(TUVIK_TEST_SERVER_PATH, server);
    // Registered from its place outside, so a wrongly honoured record would show as a lost
    // registration even if the file survived.
    ASSERT_EQ(RegisterServer(server.c_str()), S_OK);
    // Links inside the client's folder that lead out of it.
    const fs::path fileLink = InstallerTestBed::ClientFile("link-to-victim");
    const fs::path folderLink = InstallerTestBed::ClientFile("link-to-folder");
    fs::create_symlink(victim, fileLink);
    fs::create_symlink(folder, folderLink);
    ASSERT_TRUE(RegSetString("Software\\Other", "Kept", "yes", HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(RegSetString("Software\\Other", "Kept", "yes", HKEY_CURRENT_USER));

    const std::string records = GetClientDirectory("Uninstal.dat").GetText();
    const std::string root = bed_.root.GetPath().string();
    // Covers plain paths outside, a file reached through a linked folder, a path that climbs out
    // with "..", a relative path, the file system's root, and registry entries that belong to
    // others or stand above the client's own keys.
    const std::pair<const char*, std::string> planted[] = {
        {"Files", victim.string()},
        {"Files", server.string()},
        {"Files", (folderLink / "inside").string()},
        {"Files", root + "/programs/../../" + victim.filename().string()},
        {"Files", "relative/victim"},
        {"Directories", folder.string()},
        {"Directories", folderLink.string()},
        {"Directories", outside.GetPath().string()},
        {"Directories", "/"},
        {"RegKeys", "HKLM\\Software\\Other"},
        {"RegKeys", "HKLM\\Software"},
        {"RegKeys", "HKCR\\Software\\Tuvik"},
        {"RegValues", "HKCU\\Software\\Other\\Kept"},
        {"RegValues", "HKLM\\Software\\Other\\Kept"},
    };
    // Files are planted with flag 1, as registered servers, so honouring a record would mean
    // unregistering the file as well as deleting it. The other sections carry no value.
    for (const auto& [section, key] : planted)
        ASSERT_TRUE(WritePrivateProfileString(section, key.c_str(), section == std::string("Files") ? "1" : "",
                                              records.c_str()))
            << key;
    // The link itself lies inside the client folder and may be removed; the file it points to may
    // not.
    ASSERT_TRUE(WritePrivateProfileString("Files", fileLink.c_str(), "1", records.c_str()));

    EXPECT_EQ(bed_.Uninstall(), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(victim), "keep me");
    EXPECT_EQ(TempDirectory::ReadFile(folder / "inside"), "keep me too");
    EXPECT_TRUE(fs::exists(server));
    EXPECT_EQ(RegisteredServerPath(kTestClass), server.string()) << "a foreign server was unregistered";
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, "Software\\Other", "Kept"), "yes");
    EXPECT_EQ(Value(HKEY_CURRENT_USER, "Software\\Other", "Kept"), "yes");
    // HKLM\Software was planted as a whole key; a key far below it that still exists shows it was
    // not deleted.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion"));
    // With the folder gone, both links in it are gone too, while their targets were found intact
    // above.
    EXPECT_FALSE(fs::exists(GetClientDirectory().GetText())) << "the client's own folder should still go";
    // The uninstaller rightly left this registration alone, so the test takes it back itself,
    // while the library still exists in the temporary folder.
    ASSERT_EQ(UnregisterServer(server.c_str()), S_OK);
}

// Leftovers do not make the uninstall fail: it returns S_OK, removes the client's own folder and
// names the remaining items in a warning, files before directories.
TEST_F(ClientUninstallTest, WhatCannotBeRemovedIsListedForTheUser)
{
    ASSERT_EQ(bed_.Install(Release(kFirst, false)).install, S_OK);
    // Below the system directory, which is the machine's: a folder where a
    // file was recorded is left alone, and so is a recorded folder.
    const std::string records = GetClientDirectory("Uninstal.dat").GetText();
    const fs::path shared = fs::path(GetSystemDirectory().GetText()) / "shared";
    const fs::path notAFile = shared / "not-a-file";
    // Creates both folders at once. The inner one is recorded below as a file, which cannot be
    // deleted as such, and it keeps the outer one from being empty.
    fs::create_directories(notAFile);
    ASSERT_TRUE(WritePrivateProfileString("Files", notAFile.c_str(), "0", records.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("Directories", shared.c_str(), "", records.c_str()));

    EXPECT_EQ(bed_.Uninstall(), S_OK);
    ASSERT_FALSE(bed_.messageBoxes.empty());
    const MessageBoxRequest& box = LastBox();
    EXPECT_EQ(box.icon, MessageBoxIcon::Warning);
    EXPECT_EQ(std::string(box.text.GetText()), "The following items could not be deleted:\r\n\r\nFile:\t\t" + notAFile.string()
                                      + "\r\nDirectory:\t" + shared.string() + "\r\n");
    EXPECT_TRUE(fs::is_directory(notAFile));
    EXPECT_FALSE(fs::exists(GetClientDirectory().GetText()));
}

TEST_F(ClientUninstallTest, WithoutTheRightToInstallNothingChanges)
{
    ASSERT_EQ(bed_.Install(Release(kFirst)).install, S_OK);
    // Snapshot of the installed client, taken before the store is made read-only, so any removal
    // that starts despite the refusal would show.
    const auto before = bed_.Tree();
    const std::string store = RegistryStorePath(HKEY_LOCAL_MACHINE);
    // A read-only store for HKEY_LOCAL_MACHINE stands for a user without the right to install. The
    // uninstaller must notice this before it removes anything.
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    EXPECT_EQ(bed_.Uninstall(), kErrorInvalidPermissions);
    // Restored ahead of the next ASSERT, which could leave the test early with the store still
    // read-only.
    chmod(store.c_str(), 0644);
    ASSERT_FALSE(bed_.messageBoxes.empty());
    EXPECT_EQ(std::string(LastBox().text.GetText()), "Invalid Permissions (0x00000001)\r\nFailure (0x80045215)");
    EXPECT_EQ(LastBox().icon, MessageBoxIcon::Error);
    EXPECT_EQ(bed_.Tree(), before);
}

} // namespace
