/*
 * Plays a parsed script on an open sheet, one step at a time, and answers the dialogs that come up
 * meanwhile. Run lets pending GTK events finish, then RunStep acts on the current page's controls
 * through the widget helpers. A step that fails leaves its reason in failure_, which makes Run
 * cancel the sheet. The save path is shared state: a save-as step sets it and Answer reads it when
 * a dialog asks.
 */
#include "ControlPanel/SheetScriptRunner.h"

#include "ControlPanel/PrefsSheet.h"
#include "ControlPanel/WidgetValues.h"
#include "Platform/Gui/Clipboard.h"
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {
void LetSheetDraw()
{
    // Passing FALSE keeps the iteration from blocking when no event is left.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
}
}  // namespace

SheetScriptRunner::SheetScriptRunner(std::vector<SheetStep> steps, SheetScriptHooks hooks)
    : steps_(std::move(steps))
    , hooks_(std::move(hooks))
    , answers_([this](const DialogRequest& request) { return Answer(request); })
{
}

DialogAnswer SheetScriptRunner::Answer(const DialogRequest& request) const
{
    DialogAnswer answer;
    if (request.kind == DialogKind::SaveFile) {
        // The path stays in force for later save dialogs until another save-as replaces it; before
        // the first one it is empty, which cancels.
        answer.button = savePath_.empty() ? IDCANCEL : IDOK;
        answer.text = savePath_;
        Print("save dialog: " + request.title + " [" + request.initialText + "] -> " +
              (savePath_.empty() ? "cancel" : savePath_));
        return answer;
    }
    answer.button = SafeMessageBoxAnswer(request.style);
    Print("message box: " + request.title + ": " + request.text);
    return answer;
}

bool SheetScriptRunner::WantsDebugPage() const
{
    // Looks through all the steps without running them, so the sheet's creator can ask before
    // there is a sheet.
    return std::any_of(steps_.begin(), steps_.end(),
                       [](const SheetStep& step) { return step.kind == SheetStepKind::DebugPage; });
}

void SheetScriptRunner::Print(const std::string& line) const
{
    if (hooks_.print)
        hooks_.print(line);
}

void SheetScriptRunner::Run(CPrefsSheet& sheet)
{
    for (const SheetStep& step : steps_) {
        LetSheetDraw();
        const bool goOn = RunStep(sheet, step);
        // The failure is tested before goOn because a missing control does not show in RunStep's
        // result: FindControl records the failure and returns null, and the step then ends with
        // true.
        if (!failure_.empty()) {
            // The rest of the script would act on a sheet it did not expect.
            sheet.Close(false);
            return;
        }
        if (!goOn || sheet.IsClosing())
            return;
    }
    // Reached when no step closed the sheet: a script without ok or cancel saves nothing.
    sheet.Close(false);
}

bool SheetScriptRunner::Fail(const std::string& why)
{
    failure_ = why;
    return false;
}

GtkWidget* SheetScriptRunner::FindControl(CPrefsSheet& sheet, const SheetStep& step)
{
    SheetPage& page = sheet.GetCurrentPage();
    GtkWidget* control = page.FindControl(step.id);
    if (!control)
        Fail(std::string("no control ") + std::to_string(step.id) + " on page " + page.GetTitle());
    return control;
}

void SheetScriptRunner::Dump(CPrefsSheet& sheet)
{
    SheetPage& page = sheet.GetCurrentPage();
    Print("Sheet: " + std::string(gtk_window_get_title(GTK_WINDOW(sheet.GetWindow()))));
    for (const SheetPage::Control& shown : page.GetControls()) {
        GtkWidget* control = shown.widget;
        std::string name = std::string(page.GetTitle()) + " " + std::to_string(shown.id);
        if (!shown.label.empty())
            name += " (" + shown.label + ")";
        if (IsListControl(control)) {
            for (const std::string& row : ListRowTexts(control))
                Print(name + " row: " + row);
        } else if (!GTK_IS_BUTTON(control) || GTK_IS_TOGGLE_BUTTON(control) || GTK_IS_LINK_BUTTON(control)) {
            Print(name + ": " + ControlValueText(control));
        }
    }
}

bool SheetScriptRunner::RunStep(CPrefsSheet& sheet, const SheetStep& step)
{
    switch (step.kind) {
    case SheetStepKind::DebugPage:
        // Nothing to do by now: WantsDebugPage reports this step.
        break;
    case SheetStepKind::Page:
        if (!sheet.ShowPage(step.text))
            return Fail("no page " + step.text);
        break;
    case SheetStepKind::Set:
        if (GtkWidget* control = FindControl(sheet, step); control && !SetControlValue(control, step.text))
            return Fail("cannot set " + std::to_string(step.id) + " to " + step.text);
        break;
    case SheetStepKind::Click:
        if (GtkWidget* control = FindControl(sheet, step); control && !ClickControl(control))
            return Fail("cannot click " + std::to_string(step.id));
        break;
    case SheetStepKind::Select:
        if (GtkWidget* control = FindControl(sheet, step); control && !SelectListRow(control, step.text))
            return Fail("no row " + step.text + " in " + std::to_string(step.id));
        break;
    case SheetStepKind::SaveAs:
        // Only remembered here, so it must come before the click that opens the dialog: "save-as
        // caps.txt", then "click 1024" on the System page.
        savePath_ = step.text;
        break;
    case SheetStepKind::Dump:
        Dump(sheet);
        break;
    case SheetStepKind::Clipboard:
        Print("clipboard: " + GetClipboardText().value_or("<none>"));
        break;
    case SheetStepKind::Screenshot:
        if (hooks_.screenshot)
            hooks_.screenshot(sheet.GetWindow(), step.text);
        else
            Print("no screenshot hook for " + step.text);
        break;
    case SheetStepKind::Ok:
    case SheetStepKind::Cancel:
        sheet.Close(step.kind == SheetStepKind::Ok);
        return false;
    }
    return true;
}
