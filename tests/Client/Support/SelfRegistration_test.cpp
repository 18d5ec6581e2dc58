/*
 * Exercises registering and unregistering a server library through RegisterServer and
 * UnregisterServer, and the flag that HasSelfRegisterFlag looks for in a file. The libraries are
 * named by macros and cover different outcomes: a normal server, one without the entry point, one
 * without the flag and one that reports its own errors. Registrations are looked up by class id
 * with RegisteredServerPath. The fixture gives each test its own root and checks at the end that
 * the working directory is back where it started.
 */
#include "Client/Support/SelfRegistration.h"

#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ComResults.h"
#include "tests/support/ElfFileBuilder.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The class the registering test server registers.
const Guid kTestClass(0x1A2B3C4D, 0x5E6F7081, 0x92A3B4C5, 0xD6E7F809);

std::string CurrentDirectory()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class SelfRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = CurrentDirectory(); }
    // Runs after the test body, so a test that changes directory itself must change back before it
    // ends.
    void TearDown() override { EXPECT_EQ(CurrentDirectory(), before_) << "the working directory moved"; }

    bool UnflaggedServerWasLoaded() const
    {
        // A marker file directly under this test's root stands for the load; the method only looks
        // for it and loads nothing itself.
        return std::filesystem::exists(root_.GetPath() / "unflagged-server-loaded");
    }

    ScopedTuvikRoot root_;
    std::string before_;
};

TEST_F(SelfRegistrationTest, OnlyFilesThatDeclareThemselvesCarryTheFlag)
{
    EXPECT_TRUE(HasSelfRegisterFlag(TUVIK_TEST_SERVER_PATH));
    EXPECT_TRUE(HasSelfRegisterFlag(TUVIK_BARE_SERVER_PATH));
    EXPECT_FALSE(HasSelfRegisterFlag(TUVIK_UNFLAGGED_SERVER_PATH));
    EXPECT_FALSE(HasSelfRegisterFlag(TUVIK_HOST_PATH));
    EXPECT_FALSE(HasSelfRegisterFlag("/nonexistent/libserver.so"));
    EXPECT_FALSE(HasSelfRegisterFlag(nullptr));
}

TEST_F(SelfRegistrationTest, RegistersTheServersClassByItsAbsolutePathAndUnregistersIt)
{
    ASSERT_EQ(RegisterServer(TUVIK_TEST_SERVER_PATH), S_OK);
    EXPECT_EQ(RegisteredServerPath(kTestClass), TUVIK_TEST_SERVER_PATH);
    ASSERT_EQ(UnregisterServer(TUVIK_TEST_SERVER_PATH), S_OK);
    EXPECT_EQ(RegisteredServerPath(kTestClass), "");
}

TEST_F(SelfRegistrationTest, ARelativePathIsRefusedWhereverTheWorkingDirectoryIs)
{
    const std::filesystem::path server(TUVIK_TEST_SERVER_PATH);
    // Moves into the server's own directory so that the bare name does lead to an existing file.
    // The refusals below therefore come from the path being relative and not from a missing file.
    ASSERT_EQ(chdir(server.parent_path().c_str()), 0);
    const std::string name = server.filename().string();
    EXPECT_EQ(RegisterServer(name.c_str()), E_INVALIDARG);
    EXPECT_EQ(RegisterServer(("./" + name).c_str()), E_INVALIDARG);
    EXPECT_EQ(UnregisterServer(name.c_str()), E_INVALIDARG);
    EXPECT_EQ(RegisterServer(""), E_INVALIDARG);
    EXPECT_EQ(RegisterServer(nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisteredServerPath(kTestClass), "");
    ASSERT_EQ(chdir(before_.c_str()), 0);
}

TEST_F(SelfRegistrationTest, AFileWithoutTheFlagIsNeverLoaded)
{
    EXPECT_EQ(RegisterServer(TUVIK_UNFLAGGED_SERVER_PATH), E_FAIL);
    // Unregistering succeeds for a file without the flag or one that does not exist, since there
    // is nothing to undo, while registering the same file fails.
    EXPECT_EQ(UnregisterServer(TUVIK_UNFLAGGED_SERVER_PATH), S_OK);
    EXPECT_FALSE(UnflaggedServerWasLoaded());
    EXPECT_EQ(RegisteredServerPath(kTestClass), "");
    EXPECT_EQ(RegisterServer("/nonexistent/libserver.so"), E_FAIL);
    EXPECT_EQ(UnregisterServer("/nonexistent/libserver.so"), S_OK);
}

TEST_F(SelfRegistrationTest, TheServersOwnResultPassesThroughUnchanged)
{
    EXPECT_EQ(RegisterServer(TUVIK_FAILING_SERVER_PATH), SELFREG_E_CLASS);
    EXPECT_EQ(UnregisterServer(TUVIK_FAILING_SERVER_PATH), E_ACCESSDENIED);
}

TEST_F(SelfRegistrationTest, AServerWithoutTheEntryPointHasNothingToDo)
{
    EXPECT_EQ(RegisterServer(TUVIK_BARE_SERVER_PATH), E_FAIL);
    EXPECT_EQ(UnregisterServer(TUVIK_BARE_SERVER_PATH), S_OK);
}

TEST_F(SelfRegistrationTest, AFlaggedFileThatCannotBeLoadedIsAFailure)
{
    // The built file holds just a version note, which is enough for the flag to be found but not
    // for the file to load. Unlike an unflagged file, it makes unregistering fail as well.
    const BuiltElf elf = BuildElf({VersionNote({2, 0, 0, 1}, 1)});
    const auto path = root_.GetPath() / "libbroken.so";
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(elf.bytes.data(), 1, elf.bytes.size(), file);
        // Closed before the path is read back, because buffered bytes may not have reached the
        // file until then.
        std::fclose(file);
    }
    ASSERT_TRUE(HasSelfRegisterFlag(path.c_str()));
    const HRESULT registered = RegisterServer(path.c_str());
    EXPECT_TRUE(FAILED(registered)) << std::hex << registered;
    EXPECT_EQ(registered, HResultFromSystemError(kErrorModuleNotFound));
    EXPECT_TRUE(FAILED(UnregisterServer(path.c_str())));
}

}  // namespace
