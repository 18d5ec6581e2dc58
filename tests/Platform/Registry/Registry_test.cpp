#include "Platform/Registry/Registry.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    HKEY Create(HKEY root, const char* path, REGSAM access = KEY_READ | KEY_WRITE)
    {
        HKEY key{};
        EXPECT_EQ(RegCreateKeyEx(root, path, 0, access, &key, nullptr), ERROR_SUCCESS) << path;
        return key;
    }
    static LSTATUS SetString(HKEY key, const char* name, const std::string& text)
    {
        return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                             static_cast<uint32_t>(text.size() + 1));
    }
    static LSTATUS SetDword(HKEY key, const char* name, uint32_t value)
    {
        return RegSetValueEx(key, name, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), sizeof(value));
    }
    static std::string QueryString(HKEY key, const char* name, LSTATUS expected = ERROR_SUCCESS)
    {
        char buffer[512] = {};
        uint32_t size = sizeof(buffer);
        uint32_t type = 0;
        EXPECT_EQ(RegQueryValueEx(key, name, &type, reinterpret_cast<uint8_t*>(buffer), &size), expected);
        return expected == ERROR_SUCCESS ? std::string(buffer) : std::string();
    }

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
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\A", 0, KEY_READ, &machine), ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(SetString(Create(HKEY_CLASSES_ROOT, "CLSID\\{1}"), "", "class"), ERROR_SUCCESS);
    HKEY viaMachine{};
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\CLASSES\\clsid\\{1}", 0, KEY_READ, &viaMachine),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(viaMachine, nullptr), "class");
}

TEST_F(RegistryTest, ANewMachineStoreKnowsTheProgramFilesDirectory)
{
    HKEY key{};
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_QUERY_VALUE,
                           &key),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryString(key, "ProgramFilesDir"), root_.GetPath().string() + "/programs");
    RegCloseKey(key);
}

} // namespace
