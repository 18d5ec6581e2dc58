#pragma once
// The installer's switches: "remote", "silent" and "uninstall" after "-" or
// "/", in any case; other parameters are ignored. "--help" asks for the
// usage text.
#include <string>
#include <string_view>
#include <vector>

enum class InstallerMode {
    Wizard = 1,       // files from the installer's own directory
    RemoteWizard = 2, // files from the update server
    Silent = 3,       // no window at all
    Uninstall = 4,
};

struct CInstallerCommandLineInfo {
    bool remote = false;
    bool silent = false;
    bool uninstall = false;
    bool help = false;

    void ParseParam(std::string_view parameter);
    static CInstallerCommandLineInfo Parse(const std::vector<std::string>& parameters);

    // Silent wins over uninstall, and both over remote.
    InstallerMode GetMode() const;
};

// What "--help" prints.
std::string InstallerUsage();
