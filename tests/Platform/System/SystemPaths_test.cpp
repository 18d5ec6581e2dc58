/*
 * Checks how the temporary directory is chosen from TMPDIR and how an address is traced to the
 * program or library file that contains it. The expected program path comes from /proc/self/exe,
 * independently of the function under test.
 */
#include "Platform/System/SystemPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Sets TMPDIR (or removes it) for one test and restores it after.
class TmpDirVariable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string, because a later setenv may invalidate the pointer. An unset
        // variable leaves saved_ empty, so TearDown can tell it from one set to "".
        if (const char* value = std::getenv("TMPDIR"))
            saved_ = value;
    }
    void TearDown() override
    {
        if (saved_)
            setenv("TMPDIR", saved_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> saved_;
};

TEST_F(TmpDirVariable, AbsolutePathsOnlyAndAlwaysASeparatorAtTheEnd)
{
    struct Case {
        const char* variable;
        const char* path;
    };
    // A relative, empty or missing value falls back to /tmp/, and a slash already at the end is
    // not doubled.
    const Case cases[] = {
        {"/var/tmp", "/var/tmp/"},
        {"/var/tmp/", "/var/tmp/"},
        {"/", "/"},
        {"relative/dir", "/tmp/"},
        {"", "/tmp/"},
        {nullptr, "/tmp/"},
    };
    for (const Case& c : cases) {
        if (c.variable)
            setenv("TMPDIR", c.variable, 1);
        else
            unsetenv("TMPDIR");
        EXPECT_EQ(TemporaryDirectoryPath(), c.path) << (c.variable ? c.variable : "(unset)");
    }
}

std::string ProgramPath()
{
    // readlink writes no terminator; the zeroed array and the byte held back supply it.
    std::array<char, PATH_MAX> path{};
    return readlink("/proc/self/exe", path.data(), path.size() - 1) > 0 ? path.data() : "";
}

TEST(ModuleFilePath, NamesTheProgramByItsRealPath)
{
    const std::string program = ProgramPath();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(ModuleFilePath(nullptr), program);
    EXPECT_EQ(ModuleFilePath(reinterpret_cast<const void*>(&ProgramPath)), program);
}

TEST(ModuleFilePath, NamesASharedLibraryByAbsolutePath)
{
    // getpid: a C library function no sanitizer intercepts.
    const std::string library = ModuleFilePath(reinterpret_cast<const void*>(&getpid));
    ASSERT_FALSE(library.empty());
    EXPECT_EQ(library.front(), '/');
    EXPECT_NE(library.find("libc.so"), std::string::npos) << library;
}

TEST(ModuleFilePath, AnAddressOutsideEveryModuleHasNoName)
{
    // Stack and heap addresses are valid memory but belong to no loaded file.
    int onTheStack = 0;
    EXPECT_EQ(ModuleFilePath(&onTheStack), "");
    const auto heap = std::make_unique<int>(0);
    EXPECT_EQ(ModuleFilePath(heap.get()), "");
}

} // namespace
