/*
 * Tests the text form of class identifiers and the registry entries that link a class to its
 * server library. Registering writes a key under CLSID named by that text form, plus ProgID keys
 * pointing back to it. The tests then read these through the registry functions and through
 * RegisteredServerPath. Unregistering must undo just what still belongs to the class. The fixture
 * supplies one sample registration, which tests copy and alter when they need a rival or an
 * invalid one.
 */
#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ComResults.h"
#include "Platform/Com/GuidText.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <sys/stat.h>

namespace {

TEST(GuidText, WritesTheRegistryFormAndReadsItBackInEitherCase)
{
    const Guid guid(0x1A2B3C4D, 0x5E6F7081, 0x92A3B4C5, 0xD6E7F809);
    const std::string text = GuidText(guid);
    // The 38 characters are 32 hexadecimal digits, 4 hyphens and 2 braces.
    EXPECT_EQ(text.size(), 38u);
    EXPECT_EQ(text.front(), '{');
    EXPECT_EQ(text.back(), '}');
    Guid back;
    ASSERT_TRUE(ParseGuidText(text, back));
    EXPECT_EQ(back, guid);
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(ParseGuidText(lower, back));
    EXPECT_EQ(back, guid);
}

TEST(GuidText, RefusesEveryOtherShapeAndLeavesTheGuidAlone)
{
    const std::string good = GuidText(Guid(1, 2, 3, 4));
    // Starting from a valid text, the cases drop the opening or closing brace, add a trailing
    // space, hide an "x" behind a zero, put a non-digit at index 5 and replace the first hyphen,
    // at index 9, by a digit. The hidden "x" would go unnoticed if the text were read only up to
    // its first zero.
    const std::string cases[] = {
        "",
        good.substr(1),
        good.substr(0, 37),
        good + " ",
        good + std::string(1, '\0') + "x",
        std::string(good).replace(5, 1, "g"),
        std::string(good).replace(9, 1, "0"),
        "\xff\xfe",
    };
    for (const std::string& text : cases) {
        // The starting value differs from the 1, 2, 3, 4 encoded in the text, so a parser that
        // stored some fields before failing would be caught.
        Guid guid(5, 6, 7, 8);
        EXPECT_FALSE(ParseGuidText(text, guid)) << text;
        EXPECT_EQ(guid, Guid(5, 6, 7, 8)) << text;
    }
}

class ClassRegistrationTest : public ::testing::Test {
protected:
    ClassRegistrationTest()
    {
        registration_.clsid = Guid(0x11111111, 0x22223333, 0x44445555, 0x66667777);
        registration_.description = "Test Class";
        registration_.progId = "Tuvik.Test.1";
        registration_.versionIndependentProgId = "Tuvik.Test";
    }

    // Reads one string value under HKEY_CLASSES_ROOT; an empty value name means the key's default
    // value. A missing key and a missing value give different markers, so a test can tell a
    // removed key from an emptied one. A value that is not REG_SZ also counts as missing.
    static std::string Text(const std::string& keyPath, const char* valueName = "")
    {
        HKEY key{};
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return "(no key)";
        char buffer[1024] = {};
        // One byte is held back so that the zeroed buffer keeps a terminator even if the stored
        // text has none.
        uint32_t size = sizeof buffer - 1;
        uint32_t type = REG_NONE;
        const LSTATUS status = RegQueryValueEx(key, valueName, &type, reinterpret_cast<uint8_t*>(buffer), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer) : "(no value)";
    }

    std::string ClassKey() const { return "CLSID\\" + GuidText(registration_.clsid); }

    // Held as a member so that it is in place before a test body starts and lasts until the body
    // has ended.
    ScopedTuvikRoot root_;
    ClassRegistration registration_;
};

TEST_F(ClassRegistrationTest, RegistersTheServerPathAndBothProgIds)
{
    ASSERT_EQ(RegisterClassServer(registration_, "/opt/tuvik/libserver.so"), S_OK);
    const std::string clsid = GuidText(registration_.clsid);
    EXPECT_EQ(Text(ClassKey()), "Test Class");
    EXPECT_EQ(Text(ClassKey() + "\\InprocServer32"), "/opt/tuvik/libserver.so");
    EXPECT_EQ(Text(ClassKey() + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(Text(ClassKey() + "\\ProgID"), "Tuvik.Test.1");
    EXPECT_EQ(Text(ClassKey() + "\\VersionIndependentProgID"), "Tuvik.Test");
    EXPECT_EQ(Text("Tuvik.Test.1\\CLSID"), clsid);
    // The same key as "Tuvik.Test\\CLSID" in lower case: key names are matched without regard to
    // case.
    EXPECT_EQ(Text("tuvik.test\\clsid"), clsid);
    EXPECT_EQ(Text("Tuvik.Test\\CurVer"), "Tuvik.Test.1");
    EXPECT_EQ(RegisteredServerPath(registration_.clsid), "/opt/tuvik/libserver.so");
    // The class store is the machine store's classes key.
    EXPECT_EQ(RegisteredServerPath(Guid(9, 9, 9, 9)), "");
}

TEST_F(ClassRegistrationTest, UnregisterRemovesTheClassButNotAProgIdTakenSince)
{
    ASSERT_EQ(RegisterClassServer(registration_, "/opt/tuvik/libserver.so"), S_OK);
    ClassRegistration other = registration_;
    other.clsid = Guid(0xAAAAAAAA, 1, 2, 3);
    // An empty ProgID is accepted. The rival therefore leaves "Tuvik.Test.1" alone, but takes over
    // the version-independent name "Tuvik.Test", which it still shares with the first class.
    other.progId = "";
    ASSERT_EQ(RegisterClassServer(other, "/opt/other/libother.so"), S_OK);

    ASSERT_EQ(UnregisterClassServer(registration_), S_OK);
    EXPECT_EQ(Text(ClassKey()), "(no key)");
    // This ProgID still pointed to the class being removed, so it goes too. What decides is the
    // CLSID stored under the name, not the name itself.
    EXPECT_EQ(Text("Tuvik.Test.1"), "(no key)");
    EXPECT_EQ(RegisteredServerPath(registration_.clsid), "");
    // The other class owns "Tuvik.Test" now: it stays.
    EXPECT_EQ(Text("Tuvik.Test\\CLSID"), GuidText(other.clsid));
    EXPECT_EQ(RegisteredServerPath(other.clsid), "/opt/other/libother.so");
    // Nothing left to undo is no failure.
    EXPECT_EQ(UnregisterClassServer(registration_), S_OK);
}

TEST_F(ClassRegistrationTest, RefusesRelativePathsAndProgIdsThatNameOtherKeys)
{
    struct Case {
        const char* what;
        std::string path;
        std::string progId;
    };
    // A ProgID becomes a key name directly under the classes root. One with a backslash would
    // reach into a subkey, and "clsid" would land on the CLSID key itself because case is ignored.
    const Case cases[] = {
        {"relative path", "libserver.so", "Tuvik.Test.1"},
        {"dot path", "./libserver.so", "Tuvik.Test.1"},
        {"empty path", "", "Tuvik.Test.1"},
        {"ProgID with a separator", "/opt/libserver.so", "CLSID\\{00000000-0000-0000-0000-000000000000}"},
        {"ProgID CLSID", "/opt/libserver.so", "clsid"},
    };
    for (const Case& c : cases) {
        ClassRegistration registration = registration_;
        registration.progId = c.progId;
        EXPECT_EQ(RegisterClassServer(registration, c.path), E_INVALIDARG) << c.what;
        // The arguments are checked before anything is written, so a refusal leaves no half-made
        // class key.
        EXPECT_EQ(Text(ClassKey()), "(no key)") << c.what;
    }
}

TEST_F(ClassRegistrationTest, AReadOnlyMachineStoreRefusesTheRegistration)
{
    // This registration must succeed while the store is still writable. It provides the entry that
    // the refused calls below must leave intact.
    ASSERT_EQ(RegisterClassServer(registration_, "/opt/tuvik/libserver.so"), S_OK);
    const std::string store = RegistryStorePath(HKEY_CLASSES_ROOT);
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    ClassRegistration other = registration_;
    other.clsid = Guid(0xBBBBBBBB, 1, 2, 3);
    EXPECT_EQ(RegisterClassServer(other, "/opt/other.so"), SELFREG_E_CLASS);
    // Removal needs to write as well, so it fails with the same code as registering, and the
    // server path can still be read afterwards.
    EXPECT_EQ(UnregisterClassServer(registration_), SELFREG_E_CLASS);
    EXPECT_EQ(RegisteredServerPath(registration_.clsid), "/opt/tuvik/libserver.so");
    chmod(store.c_str(), 0644);
}

}  // namespace
