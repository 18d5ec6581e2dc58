#include "Hosts/ControlPanel/ControlOptions.h"
#include "Common/Code/CommandLineMistake.h"

#include <filesystem>
#include <string_view>
#include <system_error>

const char* const kControlUsage =
    "usage: tuvik-control [--applet PATH] [--list] [--script FILE]\n"
    "       tuvik-control --help\n"
    "\n"
    "Stands in for the Control Panel: loads an applet library by its absolute path\n"
    "and sends it CPlApplet's messages: CPL_INIT, CPL_GETCOUNT, CPL_INQUIRE and\n"
    "CPL_NEWINQUIRE for each entry, CPL_DBLCLK on entry 0 (which opens the applet's\n"
    "property sheet and returns when it closes), CPL_STOP for each entry, CPL_EXIT.\n"
    "Each message and its answer is printed.\n"
    "\n"
    "  --applet PATH   the applet library (default: libQxprefs.so beside this program)\n"
    "  --list          list the entries and send no CPL_DBLCLK\n"
    "  --script FILE   for tests: the sheet runs the steps of FILE in the user's\n"
    "                  place and closes (sets TUVIK_APPLET_SCRIPT for the applet).\n"
    "                  One step a line: debug-page | page TITLE | set ID VALUE |\n"
    "                  click ID | select ID TEXT | save-as PATH | dump | clipboard |\n"
    "                  screenshot NAME | ok | cancel; the applet prints what dump\n"
    "                  (each control as PAGE ID (LABEL): VALUE),\n"
    "                  clipboard and the answered dialogs show. Screenshots need a\n"
    "                  hook that only an in-process test gives; here they are\n"
    "                  reported and skipped.\n"
    "  --help          this text\n"
    "\n"
    "Exit codes: 0 done; 2 bad command line; 3 the library cannot be loaded;\n"
    "4 it has no CPlApplet export; 5 the applet refused CPL_INIT or offers no entry;\n"
    "6 the sheet could not be shown (no display) or its script not be carried out\n"
    "(a script that cannot be read, an unknown step, a page or control that is not\n"
    "there, a value that cannot be set).\n";

std::string AbsolutePath(const std::string& path)
{
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.lexically_normal().string();
}

bool ParseControlOptions(int argc, const char* const* argv, ControlOptions& options, std::string& error)
{
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return true;
        }
        if (argument == "--list") {
            options.listOnly = true;
        } else if (argument == "--applet" || argument == "--script") {
            if (!hasValue || !*argv[index + 1]) {
                error = std::string(argument) + " needs a path";
                return false;
            }
            (argument == "--applet" ? options.appletPath : options.scriptPath) = AbsolutePath(argv[++index]);
        } else {
            error = UnknownArgument(argument);
            return false;
        }
    }
    return true;
}
