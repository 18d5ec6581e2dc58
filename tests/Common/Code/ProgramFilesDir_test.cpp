/*
 * Reads the programs directory through NarrowString::SetProgramFilesDir, which takes it from a
 * value in the machine part of the registry. Each test first creates a ScopedTuvikRoot and then
 * reads the store as it is, plants a value of its own, or deletes the key. A refused or absent
 * value must return false and leave the string unchanged.
 */
#include "Common/Code/NarrowString.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* WindowsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

// Stores the bytes exactly as given, so a caller that wants a terminator must include it. A failed
// ASSERT leaves this function but not the test that called it.
void Plant(uint32_t type, const std::string& bytes)
{
    HKEY key{};
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, WindowsKey, 0, KEY_WRITE, &key, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "ProgramFilesDir", type, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<uint32_t>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(ProgramFilesDir, ANewMachineStoreGivesTheProgramsDirectoryUnderTheRoot)
{
    ScopedTuvikRoot root;
    NarrowString path("unchanged");
    ASSERT_TRUE(path.SetProgramFilesDir());
    EXPECT_EQ(path.View(), root.GetPath().string() + "/programs");
    EXPECT_EQ(path.View(), DefaultProgramFilesDirectory());
}

TEST(ProgramFilesDir, OnlyAStringThatFitsIsTaken)
{
    struct Case {
        const char* what;
        uint32_t type;
        std::string bytes;
        bool taken;
    };
    const std::string longest(259, 'p');
    // The explicit length 5 keeps the zero after "/opt". The limit is 260 bytes with the
    // terminator: 259 characters fit, 260 do not.
    const Case cases[] = {
        {"a string", REG_SZ, std::string("/opt\0", 5), true},
        {"259 bytes", REG_SZ, longest + '\0', true},
        {"260 bytes", REG_SZ, longest + "p" + '\0', false},
        {"a number", REG_DWORD, std::string("\1\0\0\0", 4), false},
        {"an expandable string", REG_EXPAND_SZ, std::string("/opt\0", 5), false},
    };
    for (const Case& c : cases) {
        // A new root per case keeps one planted value from reaching the next.
        ScopedTuvikRoot root;
        Plant(c.type, c.bytes);
        NarrowString path("unchanged");
        EXPECT_EQ(path.SetProgramFilesDir(), c.taken) << c.what;
        EXPECT_EQ(path.View(), c.taken ? std::string(c.bytes.c_str()) : std::string("unchanged")) << c.what;
    }
}

TEST(ProgramFilesDir, AMissingValueLeavesTheTextAlone)
{
    ScopedTuvikRoot root;
    // A new store already holds a default directory, so the key has to be deleted to get a missing
    // value.
    ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft"), ERROR_SUCCESS);
    NarrowString path("unchanged");
    EXPECT_FALSE(path.SetProgramFilesDir());
    EXPECT_EQ(path.View(), "unchanged");
}

} // namespace
