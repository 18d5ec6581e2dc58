#include "ControlPanel/AppletSheet.h"

#include "ControlPanel/PrefsSheet.h"
#include "Platform/Gui/GtkSession.h"

#include <cstdio>
#include <cstdlib>

bool RunPrefsSheet(const std::vector<SheetStep>* steps, const SheetScriptHooks& hooks)
{
    if (!EnsureGtk()) {
        std::fprintf(stderr, "%s: no display to show the sheet on\n", CPrefsSheet::Title().c_str());
        return false;
    }
    if (!steps) {
        CPrefsSheet sheet(IsShiftHeld());
        sheet.Run();
        return true;
    }
    SheetScriptRunner runner(*steps, hooks);
    CPrefsSheet sheet(IsShiftHeld() || runner.WantsDebugPage());
    sheet.Run([&runner](CPrefsSheet& shown) { runner.Run(shown); });
    return true;
}

bool OpenPrefsSheetFromApplet()
{
    const char* scriptPath = std::getenv(kAppletScriptVariable);
    if (!scriptPath || !*scriptPath)
        return RunPrefsSheet(nullptr, {});
    std::vector<SheetStep> steps;
    std::string error;
    if (!LoadSheetScript(scriptPath, steps, error)) {
        std::fprintf(stderr, "%s: %s\n", kAppletScriptVariable, error.c_str());
        return false;
    }
    SheetScriptHooks hooks;
    hooks.print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    return RunPrefsSheet(&steps, hooks);
}
