// The installer program: installs, updates and uninstalls the client.
#include "Installer/InstallerApp.h"
#include "Installer/InstallerCommandLineInfo.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Skips the program name. With argc at 0 both ends of the range are argv, so the list is
    // empty.
    const std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Help is answered before the application object is made, and exits with 0.
    if (CInstallerCommandLineInfo::Parse(parameters).help) {
        std::fputs(InstallerUsage().c_str(), stdout);
        return 0;
    }
    CInstallerApp app;
    return CInstallerApp::ExitCodeOf(app.Run(parameters));
}
