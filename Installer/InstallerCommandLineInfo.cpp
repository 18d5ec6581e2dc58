/*
 * Turns the program's arguments into flags, and the flags into the one mode that
 * CInstallerApp::Run carries out. Parse starts with every flag off and feeds the arguments to
 * ParseParam one by one; since that only ever sets flags, order and repeats make no difference.
 * GetMode then ranks the flags.
 */
#include "Installer/InstallerCommandLineInfo.h"

#include "Platform/Profile/ProfileText.h"

void CInstallerCommandLineInfo::ParseParam(std::string_view parameter)
{
    // Compared whole and in this case only; "-help" and "/help" set nothing.
    if (parameter == "--help") {
        help = true;
        return;
    }
    // The empty test comes first because front() needs at least one character.
    if (parameter.empty() || (parameter.front() != '-' && parameter.front() != '/'))
        return;
    // Only one character is dropped, so "--silent" leaves "-silent", which matches no switch.
    const std::string_view name = parameter.substr(1);
    if (ProfileText::EqualNoCase(name, "remote"))
        remote = true;
    else if (ProfileText::EqualNoCase(name, "silent"))
        silent = true;
    else if (ProfileText::EqualNoCase(name, "uninstall"))
        uninstall = true;
}

CInstallerCommandLineInfo CInstallerCommandLineInfo::Parse(const std::vector<std::string>& parameters)
{
    CInstallerCommandLineInfo info;
    for (const std::string& parameter : parameters)
        info.ParseParam(parameter);
    return info;
}

InstallerMode CInstallerCommandLineInfo::GetMode() const
{
    // With "-remote -silent" the mode is Silent, and the caller reads the remote flag separately.
    if (silent)
        return InstallerMode::Silent;
    if (uninstall)
        return InstallerMode::Uninstall;
    return remote ? InstallerMode::RemoteWizard : InstallerMode::Wizard;
}

std::string InstallerUsage()
{
    return "Usage: Qxsetup [-remote] [-silent] [-uninstall]\n"
           "Installs, updates or uninstalls Tuvik Client ('/' may stand for '-', in any case).\n"
           "  (none)      the wizard installs from version.txt and the cabinets beside the program\n"
           "  -remote     the wizard updates from the update server\n"
           "  -silent     installs without any window (with -remote: from the update server)\n"
           "  -uninstall  removes the client (not with -silent, which wins)\n"
           "-silent and -uninstall exit 0 after success and 255 (-1) after a failure; the wizard exits 0\n"
           "when its Finish closed it (after a failed install too) and 255 when it was cancelled. The\n"
           "result is kept as the preference InstallReturnCode.\n";
}
