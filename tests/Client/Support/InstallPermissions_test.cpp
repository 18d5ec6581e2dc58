/*
 * Checks that HasInstallPermissions needs both a writable machine registry store and an install
 * prefix that can be written or created. The tests take write permission away with chmod and
 * expect the answer to change on the next call, so a result cached between calls would fail them.
 */
#include "Client/Support/Preferences.h"
#include "Client/Support/SystemChecks.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Registry/RegistryStorePaths.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// ProgramFilesDir below this key names the install prefix, so writing it moves the folder that the
// permission check looks at.
constexpr const char* kWindowsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

class InstallPermissionsTest : public ::testing::Test {
protected:
    ScopedTuvikRoot root_;
};

TEST_F(InstallPermissionsTest, AWritableStoreAndPrefixGiveTheRight)
{
    EXPECT_TRUE(HasInstallPermissions());
    // The prefix need not exist yet: its nearest existing parent takes it.
    const std::string prefix = (root_.GetPath() / "not" / "yet" / "there").string();
    ASSERT_TRUE(RegSetString(kWindowsKey, "ProgramFilesDir", prefix.c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(HasInstallPermissions());
}

TEST_F(InstallPermissionsTest, AReadOnlyMachineStoreTakesItAway)
{
    // Shows the right is there beforehand, so that the later refusal can only come from the
    // changed mode.
    ASSERT_TRUE(HasInstallPermissions());
    const std::string store = RegistryStorePath(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(std::filesystem::exists(store));
    ASSERT_EQ(chmod(store.c_str(), 0444), 0);
    EXPECT_FALSE(HasInstallPermissions());
    chmod(store.c_str(), 0644);
    EXPECT_TRUE(HasInstallPermissions());
}

TEST_F(InstallPermissionsTest, AReadOnlyInstallPrefixTakesItAway)
{
    const auto prefix = root_.GetPath() / "locked";
    std::filesystem::create_directory(prefix);
    ASSERT_TRUE(RegSetString(kWindowsKey, "ProgramFilesDir", prefix.c_str(), HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(HasInstallPermissions());
    // Mode 0555 still lets the folder be listed and entered; only making entries in it is barred.
    ASSERT_EQ(chmod(prefix.c_str(), 0555), 0);
    EXPECT_FALSE(HasInstallPermissions());
    // Below a read-only directory nothing can be made either.
    ASSERT_TRUE(RegSetString(kWindowsKey, "ProgramFilesDir", (prefix / "Tuvik").c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(HasInstallPermissions());
    chmod(prefix.c_str(), 0755);
}

}  // namespace
