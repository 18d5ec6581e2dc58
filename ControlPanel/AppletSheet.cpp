/*
 * Runs the property sheet for a user or under a script and reduces the outcome to one text.
 * OpenPrefsSheetFromApplet picks the mode from the environment and loads the script before any
 * window is built; RunPrefsSheet then makes sure of GTK first, because the sheet's widgets need
 * it.
 */
#include "ControlPanel/AppletSheet.h"

#include "ControlPanel/PrefsSheet.h"
#include "Platform/Gui/GtkSession.h"

#include <cstdio>
#include <cstdlib>

std::string RunPrefsSheet(const std::vector<SheetStep>* steps, const SheetScriptHooks& hooks)
{
    if (!EnsureGtk())
        return "no display to show the sheet on";
    if (!steps) {
        CPrefsSheet sheet(IsShiftHeld());
        sheet.Run();
        return sheet.SaveFailure();
    }
    SheetScriptRunner runner(*steps, hooks);
    // The runner comes before the sheet because its steps help decide a constructor argument.
    CPrefsSheet sheet(IsShiftHeld() || runner.WantsDebugPage());
    sheet.Run([&runner](CPrefsSheet& shown) { runner.Run(shown); });
    // A script failure takes precedence over a save failure.
    return runner.Failure().empty() ? sheet.SaveFailure() : runner.Failure();
}

std::string OpenPrefsSheetFromApplet()
{
    const char* scriptPath = std::getenv(kAppletScriptVariable);
    if (!scriptPath || !*scriptPath)
        return RunPrefsSheet(nullptr, {});
    std::vector<SheetStep> steps;
    std::string error;
    if (!LoadSheetScript(scriptPath, steps, error))
        return std::string("the script ") + scriptPath + ": " + error;
    SheetScriptHooks hooks;
    hooks.print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Without the flush, a reader on a pipe could see nothing until the buffer filled.
        std::fflush(stdout);
    };
    return RunPrefsSheet(&steps, hooks);
}
