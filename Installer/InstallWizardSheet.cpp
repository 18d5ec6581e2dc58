/*
 * Runs the wizard as one blocking call: the startup checks choose the page, a worker does the
 * install, and a GTK main loop shows the page until End quits it. Clicks, the window's close
 * button and an automatic responder all pass through Press or Cancel, so they meet the same rules.
 * End only stores the result and leaves the loop; DoModal then stops the worker before it settles
 * the answer, because finished work overrides a cancel.
 */
#include "Installer/InstallWizardSheet.h"

#include "Installer/InstallPage.h"
#include "Installer/InstallerStrings.h"
#include "Installer/StartupPage.h"

#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/GtkSession.h"
#include "Platform/Gui/MessageBox.h"

#include <gtk/gtk.h>

namespace {

// A responder that never closes the page is asked no more than this.
constexpr int kMostAsks = 16;

CInstallWizardSheet::PageObserver& PageObserverForTests()
{
    static CInstallWizardSheet::PageObserver observer;
    return observer;
}

GtkWidget* AddButton(GtkWidget* row, const char* label, int32_t button, CInstallWizardSheet* sheet,
                     void (*pressed)(GtkButton*, gpointer))
{
    GtkWidget* widget = gtk_button_new_with_mnemonic(label);
    // The button's id travels with the widget, so one handler can serve the whole row.
    g_object_set_data(G_OBJECT(widget), "button", GINT_TO_POINTER(button));
    g_signal_connect(widget, "clicked", G_CALLBACK(pressed), sheet);
    gtk_box_pack_start(GTK_BOX(row), widget, FALSE, FALSE, 0);
    return widget;
}

} // namespace

void CInstallWizardSheet::SetPageObserverForTests(PageObserver observer)
{
    PageObserverForTests() = std::move(observer);
}

CInstallWizardSheet::CInstallWizardSheet(bool remote, InstallerEnvironment environment, StartupChecks checks)
    : checks_(std::move(checks))
    , engine_(remote, [&] {
        // A cancelled wizard stops the downloads at once.
        auto previous = std::move(environment.source.shouldAbort);
        // Either the sheet's own flag or the caller's earlier hook aborts a download. The earlier
        // hook may be empty, so it is tested before it is called. The new one holds this sheet,
        // which must outlive its use.
        environment.source.shouldAbort = [this, previous] { return aborting_.load() || (previous && previous()); };
        // Moved out only after the hook is replaced, so that the engine receives the combined one.
        return std::move(environment);
    }())
{
}

CInstallWizardSheet::~CInstallWizardSheet()
{
    // DoModal has usually called this already, so StopWorker has to bear a second call, and also
    // one where no worker was started.
    StopWorker();
}

int32_t CInstallWizardSheet::DoModal()
{
    // Checked before GTK is set up, so a declined start needs no display.
    const StartupCheckResult check = RunStartupChecks(checks_);
    if (check == StartupCheckResult::Declined)
        return IDCANCEL;
    if (!EnsureGtk()) {
        std::fputs("The installer's wizard needs a display; \"-silent\" installs without one.\n", stderr);
        return IDCANCEL;
    }
    if (check == StartupCheckResult::Failed) {
        // After a failed check only this page is shown; no worker starts.
        page_ = std::make_unique<CStartupPage>(*this);
    } else {
        auto page = std::make_unique<CInstallPage>(*this);
        installPage_ = page.get();
        page_ = std::move(page);
        // Started once installPage_ is set. The widgets are made later, in RunPage, and the page
        // keeps changes that arrive before then.
        StartWorker();
    }
    RunPage(*page_);
    // The worker has to be stopped before workSucceeded_ is read, or a success that comes late
    // could be missed.
    StopWorker();
    // A cancel that came once the work could no longer stop does not undo
    // it: the run ends as the work did.
    if (result_ == IDCANCEL && workSucceeded_.load())
        result_ = ID_WIZFINISH;
    return result_;
}

void CInstallWizardSheet::RunPage(WizardPage& page)
{
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), InstallerText(kStringInstallationCaption).GetText());
    gtk_window_set_default_size(GTK_WINDOW(window_), 520, 380);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    g_signal_connect(window_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer sheet) -> gboolean {
        static_cast<CInstallWizardSheet*>(sheet)->Cancel();
        // TRUE keeps GTK from destroying the window itself. The page may turn the cancel down, and
        // RunPage destroys the window after the loop.
        return TRUE;
    }), this);
    // The buttons are made first: the page sets them as it is made.
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(row), 8);
    const auto pressed = +[](GtkButton* button, gpointer sheet) {
        static_cast<CInstallWizardSheet*>(sheet)->Press(
            GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "button")));
    };
    AddButton(row, "_Help", kWizardHelpButton, this, pressed);
    // This empty box takes the spare width and pushes the buttons after it to the right.
    gtk_box_pack_start(GTK_BOX(row), gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0), TRUE, TRUE, 0);
    nextButton_ = AddButton(row, "_Next >", ID_WIZNEXT, this, pressed);
    finishButton_ = AddButton(row, "_Finish", ID_WIZFINISH, this, pressed);
    cancelButton_ = AddButton(row, "_Cancel", IDCANCEL, this, pressed);
    // Shown as the page's wizard buttons say.
    gtk_widget_set_no_show_all(nextButton_, TRUE);
    gtk_widget_set_no_show_all(finishButton_, TRUE);

    GtkWidget* layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), layout);
    gtk_box_pack_start(GTK_BOX(layout), page.Create(), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(layout), gtk_separator_new(GTK_ORIENTATION_HORIZONTAL), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(layout), row, FALSE, FALSE, 0);

    loop_ = g_main_loop_new(nullptr, FALSE);
    gtk_widget_show_all(window_);
    // Called with the window already up, since it may open the locked-file dialog at once.
    page.OnSetActive();
    g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    loop_ = nullptr;
    // This sets off the install page's destroy handler, so its calls still waiting in the queue
    // find no widgets and return.
    gtk_widget_destroy(window_);
    window_ = nextButton_ = finishButton_ = cancelButton_ = nullptr;
    // Calls the worker sent before the window went run now and do nothing.
    channel_.Close();
    // FALSE means no waiting: the loop ends as soon as nothing is left to run.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void CInstallWizardSheet::SetWizardButtons(uint32_t flags)
{
    if (!nextButton_)
        return;
    // Next is seen only when it can be used. Finish can also be seen greyed: PSWIZB_DISABLEDFINISH
    // alone shows it without turning it on.
    gtk_widget_set_visible(nextButton_, (flags & PSWIZB_NEXT) != 0);
    gtk_widget_set_sensitive(nextButton_, (flags & PSWIZB_NEXT) != 0);
    gtk_widget_set_sensitive(finishButton_, (flags & PSWIZB_FINISH) != 0);
    gtk_widget_set_visible(finishButton_, (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0);
}

void CInstallWizardSheet::EnableCancel(bool enabled)
{
    if (cancelButton_)
        gtk_widget_set_sensitive(cancelButton_, enabled);
}

void CInstallWizardSheet::Press(int32_t button)
{
    switch (button) {
    case ID_WIZFINISH:
        // GTK sends no clicks from a greyed button, but AskResponder calls Press directly, so the
        // state is tested here too.
        if (gtk_widget_get_sensitive(finishButton_))
            End(ID_WIZFINISH);
        break;
    case IDCANCEL:
        if (gtk_widget_get_sensitive(cancelButton_))
            Cancel();
        break;
    case kWizardHelpButton:
        ShowHelp();
        break;
    default:
        // The only page has no page after it.
        break;
    }
}

void CInstallWizardSheet::Cancel()
{
    // When the page says no, neither the result nor the loop changes.
    if (page_ && page_->OnQueryCancel())
        End(IDCANCEL);
}

void CInstallWizardSheet::End(int32_t result)
{
    result_ = result;
    // Only a cancel asks the worker to stop; Finish leaves it alone.
    if (result == IDCANCEL)
        AskWorkerToStop();
    if (loop_)
        g_main_loop_quit(loop_);
}

void CInstallWizardSheet::PageReady()
{
    // Without a responder the page simply waits for the user.
    if (!CurrentDialogResponder() || !window_)
        return;
    asks_ = 0;
    // Asked once the window is up, from the main loop.
    g_idle_add(+[](gpointer sheet) -> gboolean {
        auto* self = static_cast<CInstallWizardSheet*>(sheet);
        // The wizard may have ended before this runs. RunPage's last pass over the queue then gets
        // here with loop_ null, and nobody is asked.
        if (self->page_ && self->loop_)
            self->AskResponder(*self->page_);
        return G_SOURCE_REMOVE;
    }, this);
}

void CInstallWizardSheet::AskResponder(WizardPage& page)
{
    // Finish or a confirmed Cancel ends the loop; Help and the rest leave
    // the page waiting for another answer.
    while (loop_ && g_main_loop_is_running(loop_)) {
        // Fetched anew for each round, so a responder that is changed or taken away counts from
        // the next one.
        const DialogResponder responder = CurrentDialogResponder();
        if (!responder)
            return;
        // The count goes up before the test: the 16th ask is still made and the 17th round ends
        // the wizard. End is called directly, so the page's cancel question is not asked.
        if (++asks_ > kMostAsks) {
            // Nobody on screen would answer: the wizard gives up.
            End(IDCANCEL);
            return;
        }
        if (const PageObserver& observer = PageObserverForTests())
            observer(window_, page.GetName());
        DialogRequest request;
        request.kind = DialogKind::Page;
        request.name = page.GetName();
        request.title = InstallerText(kStringInstallationCaption).GetText();
        request.text = page.GetShownText();
        // The answer is handled like a click. A greyed button or a refused cancel leaves the loop
        // running, and the responder is asked again.
        Press(responder(request).button);
    }
}
