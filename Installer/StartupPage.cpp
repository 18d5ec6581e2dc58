/*
 * Shows one label that says either why installing cannot go on, with Finish, or that Next
 * continues. Activating the page runs the checks and hands the outcome to Show, which sets text
 * and button together. When GTK destroys the label text_ becomes null; Show then does nothing and
 * GetShownText gives an empty text.
 */
#include "Installer/StartupPage.h"

#include "Installer/InstallWizardSheet.h"
#include "Installer/InstallerStrings.h"

#include "Platform/Gui/MessageBox.h"

#include <gtk/gtk.h>

GtkWidget* CStartupPage::Create()
{
    text_ = gtk_label_new("");
    gtk_label_set_line_wrap(GTK_LABEL(text_), TRUE);
    gtk_label_set_xalign(GTK_LABEL(text_), 0.0f);
    gtk_label_set_yalign(GTK_LABEL(text_), 0.0f);
    gtk_widget_set_margin_start(text_, 16);
    gtk_widget_set_margin_end(text_, 16);
    gtk_widget_set_margin_top(text_, 16);
    g_signal_connect(text_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
        static_cast<CStartupPage*>(self)->text_ = nullptr;
    }), this);
    Show(State::Continue);
    return text_;
}

void CStartupPage::OnSetActive()
{
    const HRESULT failed = FirstFailedCheck(sheet_.GetChecks());
    // Has to come before Show, which reads the code back from the sheet to choose its text.
    if (FAILED(failed))
        sheet_.SetErrorCode(failed);
    Show(FAILED(failed) ? State::Failure : State::Continue);
    sheet_.PageReady();
}

void CStartupPage::Show(State state)
{
    if (state == state_ || !text_)
        return;
    state_ = state;
    // Masking the failure code leaves the text's id: 0x80044E2C gives 0x4E2C, which is 20012.
    const uint32_t first = state == State::Failure ? static_cast<uint32_t>(sheet_.GetErrorCode()) & 0xFFFFu
                                                   : kStringPressNext;
    // Shown as text.
    gtk_label_set_text(GTK_LABEL(text_), (InstallerText(first) + InstallerText(kStringSeeHelp)).GetText());
    sheet_.SetWizardButtons(state == State::Failure ? PSWIZB_FINISH : PSWIZB_NEXT);
}

bool CStartupPage::OnQueryCancel()
{
    return ShowMessageBox(0, InstallerText(kStringCancelQuestion).View(),
                          InstallerText(kStringInstallationCaption).View(), MB_YESNO | MB_ICONQUESTION)
           == IDYES;
}

std::string CStartupPage::GetShownText() const
{
    return text_ ? gtk_label_get_text(GTK_LABEL(text_)) : "";
}
