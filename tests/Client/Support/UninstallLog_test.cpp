/*
 * Tests the uninstall log, a profile file in the client directory that lists directories, files,
 * registry keys and registry values in four sections. Records go in through the Add, Set and
 * Toggle methods and come back through the Read methods in file order. Reading is also a filter:
 * records planted in the file by hand are dropped unless they lie within what the client may
 * remove. The fixture puts everything under a scoped root and can read a raw value past the log's
 * own methods. The last test has several threads write to one file through separate log objects.
 */
#include "Client/Support/ClientPaths.h"
#include "Client/Support/UninstallLog.h"
#include "Platform/Profile/Profile.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* PreferencesKey = "Software\\Tuvik\\Client\\2.0\\Preferences";
constexpr const char* UninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TuvikClient20";

class UninstallLogTest : public ::testing::Test {
protected:
    // Takes the client directory after root_ is in place, then creates it, because the log file is
    // kept there and several tests write to it directly.
    UninstallLogTest()
        : client_(GetClientDirectory().View())
    {
        std::filesystem::create_directories(client_);
    }

    // A path in the client directory.
    std::string In(const std::string& name) const { return client_ + name; }
    std::string Value(const char* section, const std::string& key) const
    {
        char value[260];
        // The default "(none)" tells a missing record apart from one that exists with an empty
        // value, as directory and registry records do.
        GetPrivateProfileString(section, key.c_str(), "(none)", value, sizeof(value), log_.GetPath().GetText());
        return value;
    }
    std::vector<std::string> Directories() const
    {
        // ReadDirectories replaces the content of the vector, and its returned count is ignored
        // here since the texts are compared instead.
        std::vector<NarrowString> read;
        log_.ReadDirectories(read);
        return Texts(read);
    }
    static std::vector<std::string> Texts(const std::vector<NarrowString>& texts)
    {
        std::vector<std::string> out;
        for (const NarrowString& text : texts)
            out.emplace_back(text.View());
        return out;
    }

    // The order of these members matters: they are constructed from top to bottom, and client_ is
    // computed from GetClientDirectory, which must already see the root set by root_.
    ScopedTuvikRoot root_;
    std::string client_;
    UninstallLog log_;
};

TEST_F(UninstallLogTest, TheRecordsLiveInTheClientDirectoryUnderTheRoot)
{
    EXPECT_EQ(client_, root_.GetPath().string() + "/programs/Tuvik/Tuvik Client 2/");
    EXPECT_EQ(GetMakerDirectory().View(), root_.GetPath().string() + "/programs/Tuvik/");
    EXPECT_EQ(log_.GetPath().View(), client_ + "Uninstal.dat");
    // Only the last part of a name survives, whether the separators before it are backslashes or
    // slashes, so "some\\where/Qxsetup" becomes "Qxsetup" in the client directory.
    EXPECT_EQ(GetClientDirectory("some\\where/Qxsetup").View(), client_ + "Qxsetup");
}

TEST_F(UninstallLogTest, RecordsComeBackInFileOrder)
{
    // Both directories are passed with a trailing separator, and the log stores them without it.
    // That is why the expected list below cuts the last character off client_.
    log_.AddDirectory((client_ + "Install/").c_str());
    log_.AddDirectory(client_.c_str());
    log_.AddFile(In("b.so").c_str());
    log_.AddFile(In("a.so").c_str());
    // The flag goes on the second file alone. It reads back as 1 for a.so, while b.so keeps the 0
    // it was added with.
    log_.SetFileFlags(In("a.so").c_str(), kUninstallFileRegistered);
    log_.AddRegKey(UninstallKey, HKEY_LOCAL_MACHINE);
    log_.AddRegKey(PreferencesKey, HKEY_CURRENT_USER);
    log_.AddRegValue("DisplayName", UninstallKey, HKEY_LOCAL_MACHINE);
    log_.AddRegValue("UpdateInterval", PreferencesKey, HKEY_CURRENT_USER);

    EXPECT_EQ(Directories(), (std::vector<std::string>{client_ + "Install", client_.substr(0, client_.size() - 1)}));
    UninstallFileList files;
    EXPECT_EQ(log_.ReadFiles(files), 2);
    ASSERT_EQ(files.size(), 2u);
    // b.so was added before a.so, so getting it first shows that the records are not sorted by
    // name.
    EXPECT_EQ(files[0].first.View(), In("b.so"));
    EXPECT_EQ(files[0].second, 0);
    EXPECT_EQ(files[1].first.View(), In("a.so"));
    EXPECT_EQ(files[1].second, 1);

    std::vector<UninstallRegKey> keys;
    EXPECT_EQ(log_.ReadRegKeys(keys), 2);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(keys[0].keyPath.View(), UninstallKey);
    EXPECT_EQ(keys[1].root, HKEY_CURRENT_USER);
    EXPECT_EQ(keys[1].keyPath.View(), PreferencesKey);

    std::vector<UninstallRegValue> values;
    EXPECT_EQ(log_.ReadRegValues(values), 2);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[1].root, HKEY_CURRENT_USER);
    EXPECT_EQ(values[1].keyPath.View(), PreferencesKey);
    EXPECT_EQ(values[1].valueName.View(), "UpdateInterval");
    // A value record is keyed by root, key path and value name joined with backslashes, and its
    // own value is empty. "(none)" would mean the record is not there.
    EXPECT_EQ(Value("RegValues", std::string("HKLM\\") + UninstallKey + "\\DisplayName"), "");

    log_.RemoveDirectory((client_ + "Install").c_str());
    // Removal ignores case: "B.SO" takes out the record of b.so, and "displayname" below takes out
    // DisplayName.
    log_.RemoveFile(In("B.SO").c_str());
    log_.RemoveRegKey(PreferencesKey, HKEY_CURRENT_USER);
    // The key path comes before the value name here, the reverse of AddRegValue. Both are strings,
    // so a swap would compile and simply match no record.
    log_.RemoveRegValue(UninstallKey, "displayname", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(Directories().size(), 1u);
    EXPECT_EQ(log_.ReadFiles(files), 1);
    EXPECT_EQ(log_.ReadRegKeys(keys), 1);
    EXPECT_EQ(log_.ReadRegValues(values), 1);
}

TEST_F(UninstallLogTest, FileFlagsAreKeptSetAndToggled)
{
    const std::string file = In("libQxengine.so");
    // Flags can be set before the file has been added. AddFile must then keep the 1 and not reset
    // the record to 0.
    log_.SetFileFlags(file.c_str(), 1);
    log_.AddFile(file.c_str());
    EXPECT_EQ(Value("Files", file), "1");
    log_.SetFileFlags(file.c_str(), 1);
    EXPECT_EQ(Value("Files", file), "1");
    // Toggling flips the given bits: 1 with bit 1 flipped is 0, and 0 with mask 6 flipped is 6.
    // Setting the same flag twice, as above, leaves it set.
    log_.ToggleFileFlags(file.c_str(), 1);
    EXPECT_EQ(Value("Files", file), "0");
    log_.ToggleFileFlags(file.c_str(), 6);
    EXPECT_EQ(Value("Files", file), "6");
}

TEST_F(UninstallLogTest, ADirectoryIsOneRecordWithOrWithoutItsSeparator)
{
    log_.AddDirectory((client_ + "Install/").c_str());
    log_.AddDirectory((client_ + "Install").c_str());
    EXPECT_EQ(Directories(), (std::vector<std::string>{client_ + "Install"}));
}

TEST_F(UninstallLogTest, OnlyTheUserAndMachineRootsAreRecorded)
{
    // Records under the classes root are dropped silently when they are added, and since nothing
    // is written the log file is not even created.
    log_.AddRegKey("CLSID\\{x}", HKEY_CLASSES_ROOT);
    log_.AddRegValue("v", "CLSID\\{x}", HKEY_CLASSES_ROOT);
    std::vector<UninstallRegKey> keys;
    std::vector<UninstallRegValue> values;
    EXPECT_EQ(log_.ReadRegKeys(keys), 0);
    EXPECT_EQ(log_.ReadRegValues(values), 0);
    EXPECT_FALSE(std::filesystem::exists(log_.GetPath().GetText()));
}

TEST_F(UninstallLogTest, MissingFileOrSectionsReadAsEmpty)
{
    // The vector starts with an entry in it to show that reading clears old content even when
    // there is no file to read.
    std::vector<NarrowString> directories{NarrowString("left over")};
    EXPECT_EQ(log_.ReadDirectories(directories), 0);
    EXPECT_TRUE(directories.empty());
    // Now the file exists but holds only a file record, so the directories section is the part
    // that is missing.
    log_.AddFile(In("x").c_str());
    EXPECT_EQ(log_.ReadDirectories(directories), 0);
}

TEST_F(UninstallLogTest, PlantedRecordsAreRefusedWhenRead)
{
    const std::string rootPath = root_.GetPath().string();
    std::filesystem::create_directories(rootPath + "/elsewhere");
    // The link gives a path that looks as if it lay under the client directory while leading
    // outside the root. In("link/passwd") must therefore be refused although its text alone would
    // pass.
    std::filesystem::create_symlink("/etc", client_ + "link");
    const std::string longName = In(std::string(300, 'n'));
    // A path anywhere below the root is accepted, not just one in the client directory, and the
    // file need not exist: "elsewhere/file" is never created.
    const std::vector<std::string> acceptedPaths = {
        In("libQxengine.so"),
        In("Install/Qxsetup"),
        client_,
        rootPath + "/programs/Tuvik",
        rootPath + "/elsewhere/file",
        rootPath + "/programs",
    };
    // Refused are paths outside the root, relative or empty ones, the root itself, paths with "."
    // or ".." parts or a doubled separator, the files of the registry store and names that are too
    // long. client_ already ends in a separator, so adding "/double" makes the doubled one.
    const std::vector<std::string> refusedPaths = {
        "/etc/passwd",
        "relative/path",
        "",
        In("../../../../etc/passwd"),
        In("./x"),
        client_ + "/double/separator",
        In("link/passwd"),
        rootPath,
        rootPath + "/../x",
        rootPath + "/machine.registry",
        rootPath + "/user.registry-wal",
        longName,
    };
    std::string text = "[Files]\n";
    // Accepted records are written before refused ones, in list order, so the lists read back can
    // be compared with the accepted list as they stand.
    for (const auto& paths : {acceptedPaths, refusedPaths})
        for (const std::string& path : paths)
            text += path + "=0\n";
    text += "[Directories]\n";
    for (const auto& paths : {acceptedPaths, refusedPaths})
        for (const std::string& path : paths)
            text += path + "=\n";
    // The key path is matched without regard to case, as the lower-case entry shows, and
    // "Software\\Tuvik" itself counts as well as the keys below it.
    const std::vector<std::string> acceptedKeys = {
        "HKCU\\Software\\Tuvik\\Client\\2.0\\Preferences",
        "HKLM\\Software\\Tuvik",
        "HKLM\\software\\tuvik\\client\\2.0\\CurrentVersion",
        std::string("HKLM\\") + UninstallKey,
    };
    // The root prefix, unlike the path, must be in upper case and followed by a backslash. The
    // path must match by whole parts, so "TuvikOther" fails, and under Uninstall only the client's
    // own key passes. Empty parts and a trailing backslash are refused too.
    const std::vector<std::string> refusedKeys = {
        "HKCR\\CLSID\\{00000000-0000-0000-0000-000000000000}",
        "hklm\\Software\\Tuvik",
        "HKLM",
        "HKLMSoftware\\Tuvik",
        "HKLM\\Software",
        "HKLM\\Software\\TuvikOther",
        "HKLM\\Software\\\\Tuvik",
        "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
        "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other",
        "HKCU\\Software\\Tuvik\\",
    };
    text += "[RegKeys]\n";
    for (const auto& keys : {acceptedKeys, refusedKeys})
        for (const std::string& key : keys)
            text += key + "=\n";
    text += "[RegValues]\n";
    for (const auto& keys : {acceptedKeys, refusedKeys})
        for (const std::string& key : keys)
            text += key + "\\Value=\n";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the log reads the file.
    std::ofstream(log_.GetPath().GetText(), std::ios::binary) << text;

    UninstallFileList files;
    log_.ReadFiles(files);
    std::vector<std::string> filePaths;
    for (const auto& [path, flags] : files)
        filePaths.emplace_back(path.View());
    EXPECT_EQ(filePaths, acceptedPaths);
    // The client directory comes back with its trailing separator here. AddDirectory removes it
    // when recording, but reading returns the text as it stands in the file.
    EXPECT_EQ(Directories(), acceptedPaths);

    std::vector<UninstallRegKey> keys;
    log_.ReadRegKeys(keys);
    std::vector<std::string> keyTexts;
    for (const UninstallRegKey& key : keys)
        keyTexts.push_back(std::string(key.root == HKEY_CURRENT_USER ? "HKCU\\" : "HKLM\\") + std::string(key.keyPath.View()));
    EXPECT_EQ(keyTexts, acceptedKeys);

    std::vector<UninstallRegValue> values;
    // The same key rules apply to the key part of a value record, so as many values pass as there
    // are accepted keys.
    EXPECT_EQ(log_.ReadRegValues(values), static_cast<int32_t>(acceptedKeys.size()));
}

TEST_F(UninstallLogTest, AKeyListLongerThanTheOldBufferIsReadWhole)
{
    constexpr int Count = 300; // about 20,000 bytes of keys
    // Writes through the profile call and not through AddFile, so this test depends on the reading
    // side alone.
    for (int i = 0; i < Count; ++i)
        WritePrivateProfileString("Files", In("component-" + std::to_string(i) + ".so").c_str(), "0",
                                  log_.GetPath().GetText());
    UninstallFileList files;
    EXPECT_EQ(log_.ReadFiles(files), Count);
}

TEST(ThreadedUninstallLog, WritersAtOnceKeepEveryRecord)
{
    ScopedTuvikRoot root;
    const std::string client(GetClientDirectory().View());
    std::filesystem::create_directories(client);
    constexpr int PerWriter = 40;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < 3; ++writer) {
        writers.emplace_back([writer, &client] {
            // Each record is added through a new log object, so the writers share nothing but the
            // file itself. The names run from "0-0" to "2-39" and are all different.
            for (int i = 0; i < PerWriter; ++i)
                UninstallLog().AddFile((client + std::to_string(writer) + "-" + std::to_string(i)).c_str());
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    UninstallFileList files;
    // Three writers with 40 records each make 120. An update overwritten by another thread would
    // lower the count.
    EXPECT_EQ(UninstallLog().ReadFiles(files), 3 * PerWriter);
}

} // namespace
