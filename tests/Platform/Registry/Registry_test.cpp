/*
 * Checks the registry calls against real store files: keys, values, enumeration, deletion, access
 * rights, grouped writes and the reporting of failures. Each RegistryTest runs under a root
 * directory of its own, so its stores start fresh. Keys are made and filled through the fixture's
 * helpers and read back through other handles, spellings or roots. The later tests change file
 * modes, put damaged files in place or point TUVIK_ROOT elsewhere, and then check both the status
 * and that the files were left alone.
 */
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/RegistryStore.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <vector>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Opens the key or makes it, missing parents included. A failure is recorded with the path,
    // but the test runs on, because ASSERT cannot be used in a function that returns a value.
    HKEY Create(HKEY root, const char* path, REGSAM access = KEY_READ | KEY_WRITE)
    {
        HKEY key{};
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, access, &key, nullptr), ERROR_SUCCESS) << path;
        return key;
    }
    // Stores the closing zero with the text, so "hello" takes 6 bytes.
    static LSTATUS SetString(HKEY key, const char* name, const std::string& text)
    {
        return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                             static_cast<uint32_t>(text.size() + 1));
    }
    static LSTATUS SetDword(HKEY key, const char* name, uint32_t value)
    {
        return RegSetValueEx(key, name, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), sizeof(value));
    }
    // With another expected status the call must fail in just that way, and the answer is empty.
    // The buffer bounds the text at 511 characters and its zero.
    static std::string QueryString(HKEY key, const char* name, LSTATUS expected = ERROR_SUCCESS)
    {
        char buffer[512] = {};
        uint32_t size = sizeof(buffer);
        uint32_t type = 0;
        EXPECT_EQ(RegQueryValueEx(key, name, &type, reinterpret_cast<uint8_t*>(buffer), &size), expected);
        return expected == ERROR_SUCCESS ? std::string(buffer) : std::string();
    }

    // While it lives, the registry root is a temporary directory, so the tests stay away from the
    // user's own stores.
    ScopedTuvikRoot root_;
};

TEST_F(RegistryTest, KeysAndValueNamesMatchWithoutCase)
{
    const HKEY written = Create(HKEY_CURRENT_USER, "Software\\Tuvik\\Client");
    ASSERT_EQ(SetString(written, "Greeting", "hello"), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(written), ERROR_SUCCESS);

    HKEY read{};
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\tuvik\\cLIENT", 0, KEY_READ, &read), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(read, "GREETING"), "hello");
    // A third spelling opens the same key instead of making a twin, so the handle opened earlier
    // sees the new value and the root still counts one sub-key.
    ASSERT_EQ(SetString(Create(HKEY_CURRENT_USER, "software\\TUVIK\\client"), "greeting", "again"), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(read, "Greeting"), "again");
    uint32_t subKeys = 0;
    ASSERT_EQ(RegQueryInfoKey(HKEY_CURRENT_USER, &subKeys, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    RegCloseKey(read);
}

TEST_F(RegistryTest, TheUserAndMachineStoresAreApartAndClassesLiveInTheMachineStore)
{
    ASSERT_EQ(SetString(Create(HKEY_CURRENT_USER, "Software\\A"), "v", "user"), ERROR_SUCCESS);
    HKEY machine{};
    // The same path in the machine store must not show what was written for the user.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\A", 0, KEY_READ, &machine), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(SetString(Create(HKEY_CLASSES_ROOT, "CLSID\\{1}"), "", "class"), ERROR_SUCCESS);
    HKEY viaMachine{};
    // The classes root is the key Software\Classes of the machine store, so its keys can be
    // reached by that path too.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\CLASSES\\clsid\\{1}", 0, KEY_READ, &viaMachine),
              ERROR_SUCCESS);
    // A null name and an empty one both mean the key's default value.
    EXPECT_EQ(QueryString(viaMachine, nullptr), "class");
    RegCloseKey(viaMachine);

    // Without its key in the machine store the classes root is empty, and
    // its first write makes the key again.
    ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Classes"), ERROR_SUCCESS);
    char name[8];
    uint32_t length = sizeof(name);
    EXPECT_EQ(RegEnumKeyEx(HKEY_CLASSES_ROOT, 0, name, &length), ERROR_NO_MORE_ITEMS);
    ASSERT_EQ(SetString(HKEY_CLASSES_ROOT, "Root", "again"), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(HKEY_CLASSES_ROOT, "root"), "again");
}

TEST_F(RegistryTest, ANewMachineStoreKnowsTheProgramFilesDirectory)
{
    HKEY key{};
    // Nothing was created before this call, so the key must come with the new store.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_QUERY_VALUE,
                           &key),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "ProgramFilesDir"), root_.GetPath().string() + "/programs");
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndBytes)
{
    const HKEY key = Create(HKEY_CURRENT_USER, "Software\\Types");
    // The zero and the 0xFF show that the bytes are not handled as text.
    const uint8_t binary[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(RegSetValueEx(key, "Binary", REG_BINARY, binary, sizeof(binary)), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "Number", 0xDEADBEEF), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "Nothing", REG_BINARY, nullptr, 0), ERROR_SUCCESS);

    uint32_t type = 0;
    uint32_t size = 0;
    // Without a buffer the call only reports the type and the size.
    ASSERT_EQ(RegQueryValueEx(key, "binary", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, sizeof(binary));
    uint8_t small[3] = {};
    size = sizeof(small);
    // 3 bytes are too few for 4: the call fails, and size comes back as the 4 that are needed.
    EXPECT_EQ(RegQueryValueEx(key, "Binary", &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof(binary));
    uint8_t read[8] = {};
    size = sizeof(read);
    ASSERT_EQ(RegQueryValueEx(key, "Binary", &type, read, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read), size), std::string(reinterpret_cast<const char*>(binary), 4));

    uint32_t number = 0;
    size = sizeof(number);
    ASSERT_EQ(RegQueryValueEx(key, "NUMBER", &type, reinterpret_cast<uint8_t*>(&number), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 0xDEADBEEFu);
    // A value rewritten with another type takes the new type.
    ASSERT_EQ(SetString(key, "Number", "text"), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "Number"), "text");
    ASSERT_EQ(RegQueryValueEx(key, "Number", &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);

    // Starts at 99 so that the 0 checked below must come from the call.
    size = 99;
    ASSERT_EQ(RegQueryValueEx(key, "Nothing", &type, read, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(RegQueryValueEx(key, "Missing", &type, read, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EnumerationListsSubKeysByNameAndValuesInWrittenOrder)
{
    const HKEY key = Create(HKEY_CURRENT_USER, "Software\\Enum");
    for (const char* name : {"beta", "Alpha", "gamma"})
        RegCloseKey(Create(key, name));
    for (const char* name : {"z", "A", "m"})
        ASSERT_EQ(SetDword(key, name, 1), ERROR_SUCCESS);
    // Writing z again must not move it behind m: a value keeps the place of its first write.
    ASSERT_EQ(SetDword(key, "z", 2), ERROR_SUCCESS);

    std::vector<std::string> subKeys;
    char name[16];
    for (uint32_t index = 0;; ++index) {
        // Set anew for each call, since length goes in as the room in the buffer and comes back as
        // the length of the name without its zero.
        uint32_t length = sizeof(name);
        const LSTATUS result = RegEnumKeyEx(key, index, name, &length);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(length, std::strlen(name));
        subKeys.push_back(name);
    }
    EXPECT_EQ(subKeys, (std::vector<std::string>{"Alpha", "beta", "gamma"}));

    std::vector<std::string> values;
    for (uint32_t index = 0;; ++index) {
        uint32_t length = sizeof(name);
        uint32_t type = 0;
        const LSTATUS result = RegEnumValue(key, index, name, &length, &type, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(result, ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        values.push_back(name);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"z", "A", "m"}));

    // Alpha needs 5 characters and a zero, so 5 is one byte short.
    uint32_t tooShort = 5;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &tooShort), ERROR_MORE_DATA);
    uint32_t counts[5] = {};
    ASSERT_EQ(RegQueryInfoKey(key, &counts[0], &counts[1], &counts[2], &counts[3], &counts[4]), ERROR_SUCCESS);
    // In order: 3 sub-keys, the longest name of 5 characters, 3 values, their longest name of 1
    // character, and the largest data of 4 bytes, a DWORD.
    EXPECT_EQ(std::vector<uint32_t>(counts, counts + 5), (std::vector<uint32_t>{3, 5, 3, 1, 4}));
    RegCloseKey(key);
}

TEST_F(RegistryTest, DeletingKeysValuesAndTrees)
{
    const HKEY top = Create(HKEY_CURRENT_USER, "Software\\Delete");
    RegCloseKey(Create(top, "Child\\Grandchild"));
    ASSERT_EQ(SetDword(top, "v", 1), ERROR_SUCCESS);

    EXPECT_EQ(RegDeleteValue(top, "V"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(top, "v"), ERROR_FILE_NOT_FOUND);
    // RegDeleteKey refuses a key that still has sub-keys, so the grandchild has to go first.
    // RegDeleteTree, further down, takes the whole branch at once.
    EXPECT_EQ(RegDeleteKey(top, "Child"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(top, "child\\grandchild"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(top, "Child\\Grandchild"), ERROR_FILE_NOT_FOUND);

    const HKEY child = Create(top, "Child\\Deep\\Deeper");
    ASSERT_EQ(SetDword(child, "w", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteTree(top, "CHILD"), ERROR_SUCCESS);
    // A handle to a deleted key says so.
    uint32_t size = 0;
    EXPECT_EQ(RegQueryValueEx(child, "w", nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(SetDword(child, "w", 2), ERROR_KEY_DELETED);
    RegCloseKey(child);

    ASSERT_EQ(SetDword(top, "kept?", 1), ERROR_SUCCESS);
    RegCloseKey(Create(top, "Again"));
    // Without a sub-key name the key itself is emptied but stays, so its handle still answers
    // below.
    EXPECT_EQ(RegDeleteTree(top, nullptr), ERROR_SUCCESS);
    // The nines make sure that the zeros come from the call.
    uint32_t counts[2] = {9, 9};
    ASSERT_EQ(RegQueryInfoKey(top, &counts[0], nullptr, &counts[1], nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(counts[0], 0u);
    EXPECT_EQ(counts[1], 0u);
    // A root cannot be deleted, so a null name on it is refused.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, nullptr), ERROR_ACCESS_DENIED);
    RegCloseKey(top);
}

TEST_F(RegistryTest, HandlesAndPathsAreChecked)
{
    HKEY key{};
    EXPECT_EQ(RegOpenKeyEx(HKEY{12345}, "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(HKEY{12345}), ERROR_INVALID_HANDLE);
    // Empty path parts are refused: one ahead of the first name, one between two names, and one
    // left by two separators at the end.
    for (const char* path : {"\\Leading", "Two\\\\Separators", "Software\\\\"})
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, KEY_WRITE, &key, nullptr), ERROR_INVALID_PARAMETER)
            << path;
    const std::string longest(REGISTRY_MAX_KEY_NAME, 'k');
    uint32_t disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, longest.c_str(), 0, KEY_WRITE, &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // A single separator at the end is ignored, so this opens the key made above, as the
    // disposition shows.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (longest + "\\").c_str(), 0, KEY_WRITE, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, (longest + "k").c_str(), 0, KEY_WRITE, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // The handle was closed above and the refused call opened no new one, so there is nothing left
    // to close.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, AHandleAllowsOnlyTheRightsItWasOpenedWith)
{
    RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Rights"));
    HKEY readOnly{};
    // KEY_QUERY_VALUE allows reading values. Setting a value and listing sub-keys need rights of
    // their own, and each call checks them against those the handle was opened with.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_QUERY_VALUE, &readOnly), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(readOnly, "v", 1), ERROR_ACCESS_DENIED);
    char name[8];
    uint32_t length = sizeof(name);
    EXPECT_EQ(RegEnumKeyEx(readOnly, 0, name, &length), ERROR_ACCESS_DENIED);
    RegCloseKey(readOnly);
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRefusesWritesButReads)
{
    ASSERT_EQ(SetString(Create(HKEY_LOCAL_MACHINE, "Software\\Locked"), "v", "before"), ERROR_SUCCESS);
    const std::string store = RegistryStorePath(HKEY_LOCAL_MACHINE);
    // The mode of the file alone locks the machine store; the user store is another file and stays
    // writable.
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    EXPECT_FALSE(IsRegistryStoreWritable(HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(IsRegistryStoreWritable(HKEY_CURRENT_USER));

    HKEY key{};
    // The right to write is refused at the opening, not just at the first write.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Locked", 0, KEY_READ | KEY_WRITE, &key),
              ERROR_ACCESS_DENIED);
    // Only KEY_READ is asked for, but making a missing key is itself a write.
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", 0, KEY_READ, &key, nullptr), ERROR_ACCESS_DENIED);
    // The classes root lies in the machine store, so it is locked along with it.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ | KEY_WRITE, &key, nullptr), ERROR_ACCESS_DENIED);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Locked", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "v"), "before");
    RegCloseKey(key);
    EXPECT_EQ(RegSetValueEx(HKEY_LOCAL_MACHINE, "v", REG_SZ, reinterpret_cast<const uint8_t*>(""), 1),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Locked"), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, AStoreInADirectoryThatCannotBeWrittenIsStillRead)
{
    ASSERT_EQ(SetString(Create(HKEY_CURRENT_USER, "Software\\Shelf"), "v", "kept"), ERROR_SUCCESS);
    // SQLite needs to make files beside the store when it writes, so a locked directory stops
    // writes although the file's own mode would allow them.
    ASSERT_EQ(chmod(root_.GetPath().c_str(), 0555), 0);
    HKEY key{};
    const LSTATUS opened = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shelf", 0, KEY_QUERY_VALUE, &key);
    ASSERT_EQ(opened, ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "v"), "kept");
    EXPECT_EQ(RegSetValueEx(key, "v", REG_SZ, reinterpret_cast<const uint8_t*>(""), 1), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    // Write permission is given back so that the files in the directory can be removed again.
    ASSERT_EQ(chmod(root_.GetPath().c_str(), 0755), 0);
}

TEST_F(RegistryTest, AMissingStoreThatCannotBeMadeIsEmpty)
{
    // Locked before the first registry call, so neither store file can come into being.
    ASSERT_EQ(chmod(root_.GetPath().c_str(), 0555), 0);
    HKEY key{};
    // For a reader a store that cannot be made looks empty: keys are not found and a listing ends
    // at once. Only the attempt to create reports that access is denied.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    char name[8];
    uint32_t length = sizeof(name);
    EXPECT_EQ(RegEnumKeyEx(HKEY_CLASSES_ROOT, 0, name, &length), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE, &key, nullptr), ERROR_ACCESS_DENIED);
    ASSERT_EQ(chmod(root_.GetPath().c_str(), 0755), 0);
}

TEST_F(RegistryTest, AStoreThatIsNotADatabaseIsReportedAndKept)
{
    const std::string garbage = "not a registry store, just some text that is long enough to look like a file";
    const auto store = root_.GetPath() / "user.registry";
    // Put in place before the first call on the user store, which then finds it instead of making
    // its own.
    std::ofstream(store, std::ios::binary) << garbage;
    HKEY key{};
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_WRITE, &key, nullptr), ERROR_BADDB);
    EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "v", REG_SZ, reinterpret_cast<const uint8_t*>(""), 1), ERROR_BADDB);
    // A store that cannot be read must not be replaced by a new one, since that would destroy what
    // the file holds.
    EXPECT_EQ(TempDirectory::ReadFile(store), garbage);
    // The machine store is a file of its own and still works.
    EXPECT_EQ(SetString(Create(HKEY_LOCAL_MACHINE, "Software\\Fine"), "v", "x"), ERROR_SUCCESS);
}

// A group's writes: all kept when it succeeds, none when it fails; a call
// that fails inside it undoes only itself.
TEST_F(RegistryTest, AGroupOfWritesIsKeptWholeOrNotAtAll)
{
    // Uses the text both as the name and as the content of the value, so a value read back also
    // tells which write made it.
    const auto write = [this](const char* key, const char* value) {
        return SetString(Create(HKEY_CLASSES_ROOT, key), value, value);
    };
    // Both writes succeed on their own. The callback's result then decides: anything but success
    // here undoes them, the parent key Grouped included, and is handed back to the caller
    // unchanged.
    EXPECT_EQ(RegRunInTransaction(HKEY_CLASSES_ROOT, [&] {
                  EXPECT_EQ(write("Grouped\\One", "a"), ERROR_SUCCESS);
                  EXPECT_EQ(write("Grouped\\Two\\Deeper", "b"), ERROR_SUCCESS);
                  return ERROR_CANTWRITE;
              }),
              ERROR_CANTWRITE);
    HKEY key{};
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Grouped", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(RegRunInTransaction(HKEY_CLASSES_ROOT, [&] {
                  EXPECT_EQ(write("Grouped\\One", "a"), ERROR_SUCCESS);
                  EXPECT_EQ(write("Grouped\\Two\\Deeper", "b"), ERROR_SUCCESS);
                  // Refused (it has a sub-key), and undone alone.
                  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Grouped\\Two"), ERROR_ACCESS_DENIED);
                  return ERROR_SUCCESS;
              }),
              ERROR_SUCCESS);
    // Two\Deeper must have outlived the refused delete, and One, written ahead of it, must be kept
    // as well.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Grouped\\Two\\Deeper", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "b"), "b");
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, "Grouped\\One", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "a"), "a");
    RegCloseKey(key);
    // A group on a store that cannot be written runs nothing.
    ASSERT_EQ(chmod(RegistryStorePath(HKEY_LOCAL_MACHINE).c_str(), 0444), 0);
    bool ran = false;
    EXPECT_EQ(RegRunInTransaction(HKEY_CLASSES_ROOT, [&] {
                  ran = true;
                  return ERROR_SUCCESS;
              }),
              ERROR_ACCESS_DENIED);
    EXPECT_FALSE(ran);
}

// Every store failure names the store's file and the reason; a call that
// fails for a reason of its own (a missing value) notes none.
TEST_F(RegistryTest, AStoreFailureNamesTheFileAndTheReason)
{
    const std::filesystem::path rootFile = root_.GetPath() / "root-file";
    std::ofstream(rootFile) << "a file where the root should be";
    const std::filesystem::path folder = root_.GetPath() / "folder";
    std::filesystem::create_directories(folder / "user.registry");
    const std::filesystem::path garbage = root_.GetPath() / "garbage";
    std::filesystem::create_directories(garbage);
    std::ofstream(garbage / "user.registry") << std::string(5000, 'x');
    // In turn: the root is a plain file, the store's path is a folder, and the store holds 5000
    // bytes that are no database. The first two fail at opening and add the system's reason in
    // parentheses, taken from the library so that its wording matches the platform.
    const struct {
        std::filesystem::path root;
        std::string reason;
    } cases[] = {
        {rootFile, "unable to open database file (" + std::make_error_code(std::errc::not_a_directory).message() + ")"},
        {folder, "unable to open database file (" + std::make_error_code(std::errc::is_a_directory).message() + ")"},
        {garbage, "file is not a database"},
    };
    for (const auto& c : cases) {
        // The root is looked up again by later calls, so changing the variable moves the same
        // process to another store.
        setenv("TUVIK_ROOT", c.root.c_str(), 1);
        const std::string store = (c.root / "user.registry").string();
        for (const bool writing : {false, true}) {
            EXPECT_NE(RegCheckStore(HKEY_CURRENT_USER, writing), ERROR_SUCCESS) << store;
            EXPECT_EQ(RegistryStoreFailure(), store + ": " + c.reason);
        }
        // A write through the root handle must leave the same report as the explicit check of the
        // store.
        EXPECT_NE(SetString(HKEY_CURRENT_USER, "v", "x"), ERROR_SUCCESS);
        EXPECT_EQ(RegistryStoreFailure(), store + ": " + c.reason);
    }

    const std::filesystem::path fine = root_.GetPath() / "fine";
    std::filesystem::create_directories(fine);
    setenv("TUVIK_ROOT", fine.c_str(), 1);
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Fine");
    EXPECT_EQ(RegCheckStore(HKEY_CURRENT_USER, true), ERROR_SUCCESS);
    // A call that succeeds clears the text left by the failures above.
    EXPECT_EQ(RegistryStoreFailure(), "");
    EXPECT_EQ(QueryString(key, "missing", ERROR_FILE_NOT_FOUND), "");
    EXPECT_EQ(RegistryStoreFailure(), "");
    RegCloseKey(key);
    const std::string store = (fine / "user.registry").string();
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    // The locked store still passes the check for reading; only the one for writing fails.
    EXPECT_EQ(RegCheckStore(HKEY_CURRENT_USER, false), ERROR_SUCCESS);
    EXPECT_EQ(RegCheckStore(HKEY_CURRENT_USER, true), ERROR_ACCESS_DENIED);
    // The path appears twice: once as the prefix that names the store, once inside the reason
    // itself.
    EXPECT_EQ(RegistryStoreFailure(), store + ": " + store + " is marked read-only");
}

// A store whose pages are cut short is refused whole, and never written.
TEST_F(RegistryTest, AStoreCutShortIsRefusedAndKept)
{
    // 40 values of 301 bytes are over 12000 bytes of data, which spreads the store over many
    // pages.
    for (int index = 0; index < 40; ++index)
        ASSERT_EQ(SetString(Create(HKEY_LOCAL_MACHINE, ("Software\\Many\\" + std::to_string(index)).c_str()), "v",
                            std::string(300, 'v')),
                  ERROR_SUCCESS);
    // A new root, where this process has no connection, holds a copy of
    // the whole store cut to its first pages.
    HKEY key = Create(HKEY_CURRENT_USER, "Software");
    RegCloseKey(key);
    const std::filesystem::path cut = root_.GetPath() / "cut";
    std::filesystem::create_directories(cut);
    const std::filesystem::path store = cut / "machine.registry";
    ASSERT_EQ(RegRunInTransaction(HKEY_LOCAL_MACHINE, [] { return ERROR_SUCCESS; }), ERROR_SUCCESS);
    std::filesystem::copy_file(RegistryStorePath(HKEY_LOCAL_MACHINE), store);
    // SQLite keeps committed pages in this log until they are moved into the main file, so a copy
    // of the store without it could lack the newest writes. It need not exist.
    const std::string wal = RegistryStorePath(HKEY_LOCAL_MACHINE) + "-wal";
    if (std::filesystem::exists(wal))
        std::filesystem::copy_file(wal, store.string() + "-wal");
    // The copy's journal folded into its file, which then holds it all.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // TRUNCATE also empties the log, so the pages cut off below cannot be brought back from it.
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // More than four pages of 4096 bytes, so cutting the file to two is sure to lose some.
    ASSERT_GT(std::filesystem::file_size(store), 4u * 4096);
    std::filesystem::resize_file(store, 2 * 4096);
    const std::string before = TempDirectory::ReadFile(store);
    setenv("TUVIK_ROOT", cut.c_str(), 1);
    // The first page and its header are whole, so the file still looks like a database; the
    // refusal has to come from the missing pages.
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", 0, KEY_WRITE, &key, nullptr), ERROR_BADDB);
    // rfind at position 0 tests the beginning only: the store's path must lead, while the wording
    // of the reason is left open.
    EXPECT_EQ(RegistryStoreFailure().rfind(store.string() + ": ", 0), 0u) << RegistryStoreFailure();
    EXPECT_EQ(TempDirectory::ReadFile(store), before);
}

TEST(RegistryRootDirectory, ComesFromTheEnvironment)
{
    ScopedTuvikRoot scoped;
    EXPECT_EQ(TuvikRootDirectory(), scoped.GetPath().string());
    EXPECT_EQ(RegistryStorePath(HKEY_CURRENT_USER), scoped.GetPath().string() + "/user.registry");
    // Both roots share one file, so a lock or damage to it touches them alike.
    EXPECT_EQ(RegistryStorePath(HKEY_CLASSES_ROOT), RegistryStorePath(HKEY_LOCAL_MACHINE));

    // Copied into a string, because later changes to the environment may invalidate the pointer
    // that getenv returned.
    const std::string saved = std::getenv("TUVIK_ROOT");
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("TUVIK_ROOT");
    // The separator at the end must not be doubled in the result.
    setenv("XDG_DATA_HOME", "/data/home/", 1);
    EXPECT_EQ(TuvikRootDirectory(), "/data/home/tuvik");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules demand, and .local/share below HOME is
    // used instead.
    setenv("XDG_DATA_HOME", "relative", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(TuvikRootDirectory(), "/home/someone/.local/share/tuvik");
    // A relative root is that folder of the directory the program runs in.
    setenv("TUVIK_ROOT", "not/absolute/", 1);
    EXPECT_EQ(TuvikRootDirectory(), (std::filesystem::current_path() / "not/absolute").string());
    // An empty root counts as none, and XDG_DATA_HOME is still the relative one, so the folder
    // below HOME applies again.
    setenv("TUVIK_ROOT", "", 1);
    EXPECT_EQ(TuvikRootDirectory(), "/home/someone/.local/share/tuvik");
    setenv("HOME", home.c_str(), 1);
    // A variable that was not set before is removed again, not left behind empty.
    if (savedXdg)
        setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Put back while scoped is still alive, so it ends with the value it had set.
    setenv("TUVIK_ROOT", saved.c_str(), 1);
}

} // namespace
