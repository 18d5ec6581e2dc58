/*
 * Runs parameter lists through the installer's parser and checks the mode it chooses and the flags
 * it sets. Silent wins over uninstall and uninstall over remote, whatever the order on the command
 * line.
 */
#include "Installer/InstallerCommandLineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The remote flag is expected apart from the mode: "-silent" with "-remote" gives Silent, yet
// remote is still true.
struct SwitchCase {
    std::vector<std::string> parameters;
    InstallerMode mode;
    bool remote;
};

TEST(InstallerCommandLine, SwitchesChooseTheModeInTheirOrderOfPrecedence)
{
    const SwitchCase cases[] = {
        {{}, InstallerMode::Wizard, false},
        {{"/REMOTE"}, InstallerMode::RemoteWizard, true},
        {{"-remote"}, InstallerMode::RemoteWizard, true},
        {{"-ReMoTe"}, InstallerMode::RemoteWizard, true},
        {{"remote"}, InstallerMode::Wizard, false},
        {{"--remote"}, InstallerMode::Wizard, false},
        {{"-remote2"}, InstallerMode::Wizard, false},
        {{"-"}, InstallerMode::Wizard, false},
        {{""}, InstallerMode::Wizard, false},
        {{"/silent"}, InstallerMode::Silent, false},
        {{"-silent", "-remote"}, InstallerMode::Silent, true},
        {{"-uninstall"}, InstallerMode::Uninstall, false},
        {{"/uninstall", "/silent"}, InstallerMode::Silent, false},
        {{"-uninstall", "-remote"}, InstallerMode::Uninstall, true},
        {{"C:\\path", "-REMOTE", "other"}, InstallerMode::RemoteWizard, true},
    };
    for (const SwitchCase& entry : cases) {
        // The brackets make an empty parameter visible in a failure: {""} shows as "[]", an empty
        // list as nothing.
        std::string shown;
        for (const std::string& parameter : entry.parameters)
            shown += "[" + parameter + "]";
        const CInstallerCommandLineInfo info = CInstallerCommandLineInfo::Parse(entry.parameters);
        EXPECT_EQ(info.GetMode(), entry.mode) << shown;
        EXPECT_EQ(info.remote, entry.remote) << shown;
        EXPECT_FALSE(info.help) << shown;
    }
    // Help is accepted with two dashes, while "--remote" in the table is no switch at all.
    EXPECT_TRUE(CInstallerCommandLineInfo::Parse({"-silent", "--help"}).help);
}

} // namespace
