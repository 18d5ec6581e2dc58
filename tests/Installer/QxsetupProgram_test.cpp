// The built installer program itself.
#include "Installer/InstallErrors.h"
#include "Client/Support/PreferenceNames.h"

#include "tests/support/PipedChildProcess.h"
#include "tests/support/ScopedTuvikRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Unsets a variable of the environment the programs started here inherit.
class ScopedUnsetVariable {
public:
    explicit ScopedUnsetVariable(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name))
            saved_ = value;
        unsetenv(name);
    }
    ~ScopedUnsetVariable()
    {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(QxsetupProgram, HelpTellsTheSwitchesAndChangesNothing)
{
    ScopedTuvikRoot root;
    PipedChildProcess program({TUVIK_QXSETUP_PATH, "--help"});
    ASSERT_TRUE(program.IsStarted());
    EXPECT_EQ(program.ReadLine(), "Usage: Qxsetup [-remote] [-silent] [-uninstall]");
    EXPECT_EQ(program.CloseInputAndWait(), 0);
    uint32_t code = 0;
    EXPECT_FALSE(PrefGetDword(kPrefInstallReturnCode, code));
}

struct WithoutDisplayCase {
    const char* mode;
    uint32_t code;
};

TEST(QxsetupProgram, WithoutADisplayASilentRunOrTheWizardFailsWithMinusOneAndKeepsItsCode)
{
    const WithoutDisplayCase cases[] = {
        // No version file beside the program: there is nothing to install from.
        {"-silent", static_cast<uint32_t>(kErrorVersionFileDownload)},
        // The wizard cannot be shown: the run ends as a cancelled wizard.
        {"-remote", 0x80004005u},
    };
    ScopedUnsetVariable display("DISPLAY");
    ScopedUnsetVariable wayland("WAYLAND_DISPLAY");
    for (const WithoutDisplayCase& entry : cases) {
        ScopedTuvikRoot root;
        PipedChildProcess program({TUVIK_QXSETUP_PATH, entry.mode});
        ASSERT_TRUE(program.IsStarted());
        EXPECT_EQ(program.CloseInputAndWait(), 255) << entry.mode;
        uint32_t code = 0;
        ASSERT_TRUE(PrefGetDword(kPrefInstallReturnCode, code)) << entry.mode;
        EXPECT_EQ(code, entry.code) << entry.mode;
    }
}

} // namespace
