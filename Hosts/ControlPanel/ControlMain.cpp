// tuvik-control: the stand-in for the Control Panel. It loads an applet
// library and drives it through CPlApplet, printing each message's answer.
#include "Hosts/ControlPanel/AppletLibrary.h"
#include "Hosts/ControlPanel/ControlOptions.h"
#include "Common/Code/CommandLineMistake.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr int kExitDone = 0;
constexpr int kExitCannotLoad = 3;
constexpr int kExitNoEntry = 4;
constexpr int kExitRefused = 5;
constexpr int kExitSheetFailed = 6;
// More entries than any applet offers: a bad count is not believed.
constexpr int32_t kMaxEntries = 64;

// Sends one message with a null window and prints its answer. The flush puts the line out before
// the next message runs, so it keeps its place among the applet's own output and is not lost if
// the applet crashes. The second parameter is not printed.
int32_t Send(CPlAppletProc applet, const char* name, uint32_t message, intptr_t parameter1 = 0, intptr_t parameter2 = 0)
{
    const int32_t answer = applet(nullptr, message, parameter1, parameter2);
    std::printf("%s %ld: %ld\n", name, static_cast<long>(parameter1), static_cast<long>(answer));
    std::fflush(stdout);
    return answer;
}

void ListEntry(CPlAppletProc applet, int32_t entry)
{
    // Both records start zeroed, so a field the applet leaves alone reads as empty. The answer to
    // CPL_INQUIRE is only printed; a nonzero one to CPL_NEWINQUIRE means there are no texts to
    // show.
    CPLINFO info{};
    Send(applet, "CPL_INQUIRE", CPL_INQUIRE, entry, reinterpret_cast<intptr_t>(&info));
    NEWCPLINFO newInfo{};
    if (Send(applet, "CPL_NEWINQUIRE", CPL_NEWINQUIRE, entry, reinterpret_cast<intptr_t>(&newInfo)) != 0)
        return;
    // The applet's texts are cut to their fields whatever it wrote.
    newInfo.szName[sizeof newInfo.szName - 1] = 0;
    newInfo.szInfo[sizeof newInfo.szInfo - 1] = 0;
    std::printf("entry %ld: %s - %s\n", static_cast<long>(entry), newInfo.szName, newInfo.szInfo);
}

// Runs the applet's whole life in CPlApplet's order. A refused CPL_INIT ends it at once without
// CPL_EXIT; once CPL_INIT is accepted, each way out sends CPL_EXIT.
int Drive(const AppletLibrary& library, const ControlOptions& options)
{
    const CPlAppletProc applet = library.GetEntry();
    if (Send(applet, "CPL_INIT", CPL_INIT) == 0) {
        std::fprintf(stderr, "tuvik-control: the applet refused CPL_INIT\n");
        return kExitRefused;
    }
    const int32_t count = Send(applet, "CPL_GETCOUNT", CPL_GETCOUNT);
    // The count bounds the loops below, so it is checked before any entry is asked for: 0, a
    // negative count and 65 are refused, 64 is accepted.
    if (count <= 0 || count > kMaxEntries) {
        std::fprintf(stderr, "tuvik-control: the applet offers %ld entries\n", static_cast<long>(count));
        Send(applet, "CPL_EXIT", CPL_EXIT);
        return kExitRefused;
    }
    for (int32_t entry = 0; entry < count; ++entry)
        ListEntry(applet, entry);
    std::string sheetFailure;
    if (!options.listOnly) {
        Send(applet, "CPL_DBLCLK", CPL_DBLCLK, 0);
        // The text is copied now because the pointer is the applet's, and CPL_STOP and CPL_EXIT
        // still run before it is printed.
        if (const char* failure = library.SheetFailure())
            sheetFailure = failure;
    }
    for (int32_t entry = 0; entry < count; ++entry)
        Send(applet, "CPL_STOP", CPL_STOP, entry);
    Send(applet, "CPL_EXIT", CPL_EXIT);
    if (!sheetFailure.empty()) {
        std::fprintf(stderr, "tuvik-control: the applet's sheet failed: %s\n", sheetFailure.c_str());
        return kExitSheetFailed;
    }
    return kExitDone;
}
}  // namespace

int main(int argc, char** argv)
{
    ControlOptions options;
    std::string error;
    if (!ParseControlOptions(argc, argv, options, error))
        return TellCommandLineMistake("tuvik-control", error);
    if (options.help) {
        std::fputs(kControlUsage, stdout);
        return kExitDone;
    }
    const std::string path = options.appletPath.empty() ? DefaultAppletPath() : options.appletPath;
    // Set before the library is loaded, so that its initialisers can see it too; a value already
    // in the environment is replaced.
    if (!options.scriptPath.empty())
        setenv("TUVIK_APPLET_SCRIPT", options.scriptPath.c_str(), 1);
    AppletLibrary library;
    if (!library.Load(path, error)) {
        std::fprintf(stderr, "tuvik-control: cannot load the applet %s: %s\n", path.c_str(), error.c_str());
        return kExitCannotLoad;
    }
    // Load succeeds without the export, so this has to be tested before Drive calls through the
    // pointer.
    if (!library.GetEntry()) {
        std::fprintf(stderr, "tuvik-control: %s has no CPlApplet export\n", path.c_str());
        return kExitNoEntry;
    }
    std::printf("applet: %s\n", path.c_str());
    return Drive(library, options);
}
