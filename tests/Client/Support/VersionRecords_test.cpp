/*
 * Checks the version records kept in the machine-wide registry store: the current version under
 * one key, and the latest versions under another. In the latter, the key's default value holds the
 * client version and each named value holds one component's. The tests write through the record
 * functions and read back either through them or straight from the registry, which also lets them
 * plant values the functions would not write. A scoped root gives each test its own store.
 */
#include "Client/Support/Preferences.h"
#include "Client/Support/VersionRecords.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>

namespace {

class VersionRecordsTest : public ::testing::Test {
protected:
    // Reads one latest version straight from the store, so a check does not depend on
    // ReadLatestVersions. An empty name reads the key's default value, the client version.
    static std::string Latest(const char* name)
    {
        NarrowString text;
        RegGetString(kLatestVersionKey, name, text, HKEY_LOCAL_MACHINE);
        return text.GetText();
    }

    ScopedTuvikRoot root_;
};

TEST_F(VersionRecordsTest, CurrentVersionRoundTripsInTheMachineStore)
{
    // The old text shows that a failed read empties the string, so a caller cannot mistake stale
    // text for a version.
    NarrowString version("old");
    EXPECT_FALSE(GetCurrentVersion(version));
    EXPECT_TRUE(version.IsEmpty());
    ASSERT_TRUE(SetCurrentVersion("2.0.0.1"));
    ASSERT_TRUE(GetCurrentVersion(version));
    EXPECT_STREQ(version.GetText(), "2.0.0.1");
    NarrowString direct;
    // The key is spelled out here and not taken from the constant, so changing the constant's path
    // fails this test.
    ASSERT_TRUE(RegGetString("SOFTWARE\\TUVIK\\client\\2.0\\currentversion", "", direct, HKEY_LOCAL_MACHINE));
    EXPECT_STREQ(direct.GetText(), "2.0.0.1");
    EXPECT_FALSE(RegGetString(kCurrentVersionKey, "", direct, HKEY_CURRENT_USER));
}

TEST_F(VersionRecordsTest, ComponentVersionsOnlyGrowWhileTheClientVersionFollowsTheLastFile)
{
    ASSERT_EQ(StoreLatestVersions({2, 0, 0, 3}, {{"Qxengine.so", {2, 0, 0, 3}}, {"Qxprefs.so", {2, 0, 0, 2}}}), 1);
    ASSERT_EQ(StoreLatestVersions({2, 0, 0, 1}, {{"Qxengine.so", {2, 0, 0, 1}}, {"QXPREFS.so", {2, 0, 1, 0}},
                                                  {"Qxsetup", {2, 0, 0, 1}}}),
              1);
    EXPECT_EQ(Latest(""), "2.0.0.1");
    EXPECT_EQ(Latest("Qxengine.so"), "2.0.0.3");
    EXPECT_EQ(Latest("Qxprefs.so"), "2.0.1.0");
    EXPECT_EQ(Latest("Qxsetup"), "2.0.0.1");

    NarrowString latest;
    std::map<std::string, std::string> components;
    EXPECT_EQ(ReadLatestVersions(latest, components), 1);
    EXPECT_STREQ(latest.GetText(), "2.0.0.1");
    // "QXPREFS.so" updated the existing value, so there is one entry and it keeps the spelling
    // stored first.
    EXPECT_EQ(components, (std::map<std::string, std::string>{
                              {"Qxengine.so", "2.0.0.3"}, {"Qxprefs.so", "2.0.1.0"}, {"Qxsetup", "2.0.0.1"}}));
}

TEST_F(VersionRecordsTest, AComponentWithoutANameCannotOverwriteTheClientVersion)
{
    StoreLatestVersions({2, 0, 0, 1}, {{"", {9, 9, 9, 9}}});
    EXPECT_EQ(Latest(""), "2.0.0.1");
}

TEST_F(VersionRecordsTest, OnlyNamedStringsThatFitAreRead)
{
    NarrowString latest("old");
    std::map<std::string, std::string> components;
    EXPECT_EQ(ReadLatestVersions(latest, components), 0);
    EXPECT_TRUE(latest.IsEmpty());

    StoreLatestVersions({2, 0, 0, 1}, {});
    // The result counts named components only; the client version comes back through the first
    // argument.
    EXPECT_EQ(ReadLatestVersions(latest, components), 0) << "only the default value";
    EXPECT_STREQ(latest.GetText(), "2.0.0.1");
    EXPECT_TRUE(components.empty());

    // A number, a value of 300 characters and a name of 300 characters are each passed over
    // without ending the read, as the good value added below shows.
    ASSERT_TRUE(RegSetDword(kLatestVersionKey, "Number.so", 7, HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(RegSetString(kLatestVersionKey, "Long.so", std::string(300, '1').c_str(), HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(RegSetString(kLatestVersionKey, std::string(300, 'n').c_str(), "2.0.0.1", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(ReadLatestVersions(latest, components), 0);
    EXPECT_TRUE(components.empty());
    ASSERT_TRUE(RegSetString(kLatestVersionKey, "Good.so", "2.0.0.5", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(ReadLatestVersions(latest, components), 1);
    EXPECT_EQ(components, (std::map<std::string, std::string>{{"Good.so", "2.0.0.5"}}));
}

TEST_F(VersionRecordsTest, AReadOnlyMachineStoreKeepsTheRecords)
{
    ASSERT_TRUE(SetCurrentVersion("2.0.0.1"));
    StoreLatestVersions({2, 0, 0, 1}, {{"Qxengine.so", {2, 0, 0, 1}}});
    const std::string store = RegistryStorePath(HKEY_LOCAL_MACHINE);
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    EXPECT_FALSE(SetCurrentVersion("3.0.0.0"));
    // SetCurrentVersion reports the refused write, while this still returns 1, so the stored
    // values are read back below.
    EXPECT_EQ(StoreLatestVersions({3, 0, 0, 0}, {{"Qxengine.so", {3, 0, 0, 0}}}), 1);
    chmod(store.c_str(), 0644);
    NarrowString current;
    ASSERT_TRUE(GetCurrentVersion(current));
    EXPECT_STREQ(current.GetText(), "2.0.0.1");
    EXPECT_EQ(Latest(""), "2.0.0.1");
    EXPECT_EQ(Latest("Qxengine.so"), "2.0.0.1");
}

}  // namespace
