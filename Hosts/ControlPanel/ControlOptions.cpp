/*
 * Reads the host's command line into ControlOptions and holds its usage text. Arguments are taken
 * from left to right, and paths are made absolute as they are read. Parsing stops at the first
 * mistake or at a request for help, leaving what was already read in the options.
 */
#include "Hosts/ControlPanel/ControlOptions.h"
#include "Common/Code/CommandLineMistake.h"

#include <filesystem>
#include <string_view>
#include <system_error>

// The codes 3 to 6 and the limit of 64 entries repeat constants of ControlMain.cpp, and the
// default library name repeats DefaultAppletPath; they have to change together.
const char* const kControlUsage =
    "usage: tuvik-control [--applet PATH] [--list] [--script FILE]\n"
    "       tuvik-control --help\n"
    "\n"
    "Stands in for the Control Panel: loads an applet library and sends it CPlApplet's\n"
    "messages: CPL_INIT, CPL_GETCOUNT, CPL_INQUIRE and CPL_NEWINQUIRE for each entry,\n"
    "CPL_DBLCLK on entry 0 (which opens the applet's property sheet and returns when\n"
    "it closes), CPL_STOP for each entry, CPL_EXIT. It prints the library's path, each\n"
    "message with its answer, and each entry's name and description.\n"
    "\n"
    "  --applet PATH   the applet library, a relative PATH taken from the current folder\n"
    "                  (default: libQxprefs.so beside this program)\n"
    "  --list          list the entries and send no CPL_DBLCLK\n"
    "  --script FILE   for tests: the sheet runs the steps of FILE in the user's\n"
    "                  place and closes (sets TUVIK_APPLET_SCRIPT for the applet).\n"
    "                  One step a line: debug-page | page TITLE | set ID VALUE |\n"
    "                  click ID | select ID TEXT | save-as PATH | dump | clipboard |\n"
    "                  screenshot NAME | ok | cancel; the applet prints what dump\n"
    "                  (the sheet's title, then each control as PAGE ID (LABEL): VALUE\n"
    "                  and each row of a list as PAGE ID (LABEL) row: ROW),\n"
    "                  clipboard and the answered dialogs show. Screenshots need a\n"
    "                  hook that only an in-process test gives; here they are\n"
    "                  reported and skipped.\n"
    "  --help          this text\n"
    "\n"
    "Exit codes: 0 done; 2 a bad command line; 3 the library cannot be loaded;\n"
    "4 it has no CPlApplet export; 5 the applet refused CPL_INIT or offers no entry\n"
    "(or more than 64); 6 the sheet could not be shown (no display) or its script\n"
    "not be carried out (a script that cannot be read, an unknown step, a page,\n"
    "control or row that is not there, a value that cannot be set, a control that\n"
    "cannot be clicked).\n";

std::string AbsolutePath(const std::string& path)
{
    std::error_code failed;
    // Dots are resolved in the text alone, without following links: from /work, "./lib/../a.so"
    // becomes "/work/a.so". On failure the path comes back as given, and AppletLibrary::Load then
    // refuses it if it is relative.
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.lexically_normal().string();
}

bool ParseControlOptions(int argc, const char* const* argv, ControlOptions& options, std::string& error)
{
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const bool hasValue = index + 1 < argc;
        // Help ends the parse with success, so what follows it is not checked: "--help --bogus" is
        // accepted, while "--bogus --help" is a mistake.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return true;
        }
        if (argument == "--list") {
            options.listOnly = true;
        } else if (argument == "--applet" || argument == "--script") {
            // An empty value is refused because an empty path in the options means that none was
            // given. The value is consumed together with its option, and a repeated option
            // replaces the earlier path.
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
