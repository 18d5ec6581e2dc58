#pragma once
// Runs a sheet script (SheetScript.h) on a shown sheet: its dialogs (those
// OK's saving shows too, while the runner lives) are answered by the
// script, what it prints goes to a hook, and so do its screenshots. The
// sheet is closed at the end.
#include "ControlPanel/SheetScript.h"
#include "Platform/Gui/DialogResponder.h"

#include <functional>
#include <string>
#include <vector>

class CPrefsSheet;
typedef struct _GtkWidget GtkWidget;

struct SheetScriptHooks {
    // One line of output, without its line feed.
    std::function<void(const std::string& line)> print;
    // The sheet's window, showing the current page, and the step's name.
    std::function<void(GtkWidget* window, const std::string& name)> screenshot;
};

class SheetScriptRunner {
public:
    SheetScriptRunner(std::vector<SheetStep> steps, SheetScriptHooks hooks);

    bool WantsDebugPage() const;
    // Runs the steps; a step that cannot be done ends the script, closes
    // the sheet without saving and becomes the failure.
    void Run(CPrefsSheet& sheet);
    // Why the script stopped short; empty when every step was done.
    const std::string& Failure() const { return failure_; }

private:
    // False when the step closed the sheet.
    bool RunStep(CPrefsSheet& sheet, const SheetStep& step);
    void Dump(CPrefsSheet& sheet);
    GtkWidget* FindControl(CPrefsSheet& sheet, const SheetStep& step);
    void Print(const std::string& line) const;
    // Keeps the reason; false, to stop the script.
    bool Fail(const std::string& why);
    DialogAnswer Answer(const DialogRequest& request) const;

    std::vector<SheetStep> steps_;
    SheetScriptHooks hooks_;
    std::string savePath_;
    std::string failure_;
    ScopedDialogResponder answers_;
};
