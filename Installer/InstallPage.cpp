/*
 * Shows an install as widgets drawn from one record, display_, that a mutex guards. Changes edit
 * the record under the lock, then send Apply through the sheet's channel, which copies the record
 * and draws from the copy. The run ends with FinalResult and FinalDisplay, which turns Finish on
 * and tells the sheet that the page is ready. Flags in the record let OnSetActive catch up on
 * requests that came before the widgets existed, without doing them twice.
 */
#include "Installer/InstallPage.h"

#include "Installer/InstallPageMessages.h"
#include "Installer/InstallWizardSheet.h"
#include "Installer/InstallerStrings.h"
#include "Installer/LockedFilesDialog.h"

#include "Platform/Gui/MessageBox.h"
#include "Platform/Process/UrlOpener.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdint>

namespace {

GtkWidget* LeftLabel(const char* text)
{
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    return label;
}

} // namespace

// Without an argument the table's text is used unchanged, and no placeholders are filled.
void CInstallPageProgress::SetStatus(uint32_t stringId, const char* argument)
{
    const NarrowString text = InstallerText(stringId);
    page_.SetStatus(argument ? FillPlaceholders(text, {argument}) : text);
}

CInstallPage::CInstallPage(CInstallWizardSheet& sheet)
    : sheet_(sheet)
    , link_(kMakerSiteHost, std::string("https://") + kMakerSiteHost + "/", FindUrlOpener())
{
}

GtkWidget* CInstallPage::Create()
{
    page_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(page_), 12);
    animation_ = gtk_spinner_new();
    status_ = LeftLabel("");
    gtk_label_set_ellipsize(GTK_LABEL(status_), PANGO_ELLIPSIZE_MIDDLE);
    progress_ = gtk_progress_bar_new();
    text_ = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(text_), FALSE);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(text_), FALSE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(text_), GTK_WRAP_WORD);
    textFrame_ = gtk_scrolled_window_new(nullptr, nullptr);
    // Lines wrap at words, so the text only ever needs to scroll up and down.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(textFrame_), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_container_add(GTK_CONTAINER(textFrame_), text_);
    GtkWidget* visit = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_box_pack_start(GTK_BOX(visit), LeftLabel("Visit"), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(visit), link_.Create(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(visit), LeftLabel("to view examples of Tuvik Media."), FALSE, FALSE, 0);

    gtk_box_pack_start(GTK_BOX(page_), animation_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(page_), status_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(page_), progress_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(page_), textFrame_, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(page_), visit, FALSE, FALSE, 0);
    // Shown or hidden by the display state only.
    for (GtkWidget* part : {animation_, status_, progress_, textFrame_})
        gtk_widget_set_no_show_all(part, TRUE);
    // The frame is passed over by show_all together with its child, so the text view has to be
    // shown here or the frame would appear empty.
    gtk_widget_show(text_);
    // Once the widgets are destroyed their pointers are cleared, and a later Apply returns at its
    // page_ test instead of touching them.
    g_signal_connect(page_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
        static_cast<CInstallPage*>(self)->Forget();
    }), this);
    return page_;
}

void CInstallPage::Forget()
{
    page_ = animation_ = status_ = progress_ = textFrame_ = text_ = nullptr;
}

void CInstallPage::OnSetActive()
{
    // Finish can be seen but not pressed until FinalDisplay turns it on.
    sheet_.SetWizardButtons(PSWIZB_DISABLEDFINISH);
    // The worker may already have sent these three calls while page_ was null. They did nothing
    // then but left their state in display_, so they are made again here.
    Apply();
    RunLockedFileCheck();
    FinalDisplay();
}

bool CInstallPage::OnQueryCancel()
{
    const bool installed = sheet_.GetEngine().GetState() == InstallState::Installed;
    const NarrowString question = InstallerText(installed ? kStringCancelQuestion : kStringCancelWhileWorking);
    // Any answer but Yes keeps the wizard open.
    return ShowMessageBox(0, question.View(), InstallerText(kStringInstallationCaption).View(), MB_YESNO | MB_ICONQUESTION)
           == IDYES;
}

std::string CInstallPage::GetShownText() const
{
    // Answers with what is on screen: the status line while the result text is hidden, and an
    // empty string when there are no widgets.
    if (!text_ || !gtk_widget_get_visible(textFrame_))
        return status_ ? gtk_label_get_text(GTK_LABEL(status_)) : "";
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(text_));
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // GTK returns a new string here, which is copied and then has to be freed.
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string shown = text ? text : "";
    g_free(text);
    return shown;
}

// The lock is let go before Send because Apply takes the same mutex: a worker waiting in Send
// while holding it would block both threads. The change itself runs under the lock and must not
// call back into methods that take it.
void CInstallPage::Change(const std::function<void(Display&)>& change)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        change(display_);
    }
    sheet_.GetChannel().Send([this] { Apply(); });
}

void CInstallPage::Apply()
{
    if (!page_)
        return;
    Display shown;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Drawing from a copy keeps GTK calls, and any handlers they set off, outside the lock.
        shown = display_;
    }
    for (GtkWidget* part : {animation_, status_, progress_})
        gtk_widget_set_visible(part, shown.working);
    if (shown.working)
        gtk_spinner_start(GTK_SPINNER(animation_));
    else
        gtk_spinner_stop(GTK_SPINNER(animation_));
    gtk_widget_set_visible(textFrame_, shown.textShown);
    // A range of 0 or less gives an empty bar instead of a division by zero. Position 50 of 200
    // gives 0.25; 250 of 200 gives 1.25, which is clamped to 1.0.
    const double fraction = shown.range > 0 ? static_cast<double>(shown.position) / shown.range : 0.0;
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress_), std::clamp(fraction, 0.0, 1.0));
    gtk_label_set_text(GTK_LABEL(status_), shown.statusText.GetText());
    // Shown as text: whatever the version file holds is never markup.
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(text_)), shown.resultText.GetText(), -1);
}

void CInstallPage::WorkStarts()
{
    Change([](Display& display) {
        display.working = true;
        display.textShown = false;
    });
}

// The code kept here outlasts the one FinalResult brings. Finish stays off, since only FinalResult
// sets finished.
void CInstallPage::Failed(HRESULT code)
{
    Change([code](Display& display) {
        display.result = code;
        display.resultText = InstallerText(kStringInstallFailed);
        display.working = false;
        display.textShown = true;
    });
}

void CInstallPage::CheckLockedFiles()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Set before the call is sent: if the page has no widgets yet, the check returns with the
        // flag still set and OnSetActive runs it later.
        display_.lockedCheckPending = true;
    }
    sheet_.GetChannel().Send([this] { RunLockedFileCheck(); });
}

void CInstallPage::RunLockedFileCheck()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!display_.lockedCheckPending || !page_)
            return;
        // Cleared under the lock that tested it, so one request opens the dialog no more than
        // once, whichever caller comes first.
        display_.lockedCheckPending = false;
    }
    // The lock is free by now, so other changes need not wait until the dialog is answered.
    const HRESULT result = sheet_.GetEngine().CheckLockedFiles([](const std::vector<std::string>& locked) {
        CLockedFilesDialog dialog(locked);
        return dialog.DoModal();
    });
    sheet_.Decide(result >= 0);
}

void CInstallPage::FinalResult(HRESULT result, const NarrowString& offeredVersion, const NarrowString& failureText)
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        display_.finished = true;
        display_.working = false;
        display_.textShown = true;
        // A failure reported earlier wins over the result passed in, and the text below is made
        // from the winner.
        if (display_.result == S_OK)
            display_.result = result;
        display_.resultText = ResultText(display_.result, offeredVersion, failureText);
    }
    sheet_.GetChannel().Send([this] {
        Apply();
        FinalDisplay();
    });
}

void CInstallPage::FinalDisplay()
{
    HRESULT result = S_OK;
    NarrowString current;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!display_.finished || display_.finalShown || !page_)
            return;
        // FinalDisplayText records messages as shown, so a second pass would lose them from the
        // page; this flag turns later calls away.
        display_.finalShown = true;
        result = display_.result;
        current = display_.resultText;
    }
    sheet_.SetWizardButtons(PSWIZB_FINISH);
    sheet_.EnableCancel(false);
    if (result >= 0) {
        // Worked out before Change takes the lock, as it reads and writes stored preferences.
        const NarrowString text = FinalDisplayText(sheet_.GetEngine().GetVersionFile(), current);
        Change([&](Display& display) { display.resultText = text; });
    }
    // Comes last, so that an automatic responder is given the finished text.
    sheet_.PageReady();
}

void CInstallPage::SetStatus(const NarrowString& text)
{
    Change([&](Display& display) { display.statusText = text; });
}

void CInstallPage::SetProgressRange(int32_t maximum)
{
    Change([maximum](Display& display) { display.range = maximum; });
}

void CInstallPage::SetProgressPos(int32_t position)
{
    Change([position](Display& display) { display.position = position; });
}

void CInstallPage::StepProgress(int32_t amount)
{
    Change([amount](Display& display) {
        // Added in 64 bits, because the 32-bit sum could overflow: 2147483640 + 100 ends at
        // 2147483647. Reading and writing within one Change keeps steps from different threads
        // from being lost.
        const int64_t sum = int64_t(display.position) + amount;
        display.position = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    });
}
