/*
 * Builds the page from the loaded settings, registers its controls under numeric ids and reads the
 * two check boxes back by those ids when the sheet applies its pages. Create therefore has to run
 * before Apply. Update Now acts at once instead of waiting for OK: it starts the updater and, if
 * that works, has the sheet close through finish_.
 */
#include "ControlPanel/PreferencesPage.h"

#include "ControlPanel/AppletStrings.h"
#include "ControlPanel/PageWidgets.h"
#include "ControlPanel/PreferencesSettings.h"
#include "ControlPanel/WebLinks.h"
#include "Platform/Gui/MessageBox.h"
#include "Client/Support/UpdaterLaunch.h"

#include <gtk/gtk.h>

namespace {
// The ids tie Create to Apply: a check box has to be added and looked up under the same number, so
// change both uses together.
constexpr int32_t kVersionLine = 1015;
constexpr int32_t kAutomaticUpdate = 1000;
constexpr int32_t kUpdateNow = 1011;
constexpr int32_t kScriptDebugger = 1013;
constexpr int32_t kHomeLink = 1005;
constexpr int32_t kSupportLink = 1007;
constexpr int32_t kGalleryLink = 1009;
constexpr int32_t kLogoLink = 1010;

}  // namespace

CPreferencesPage::CPreferencesPage(std::function<void()> finish)
    : finish_(std::move(finish))
{
}

GtkWidget* CPreferencesPage::Create()
{
    const PreferencesSettings settings = LoadPreferencesSettings();
    GtkWidget* page = NewColumn();
    gtk_container_set_border_width(GTK_CONTAINER(page), 10);

    GtkWidget* version = NewTextLabel(ClientVersionLine());
    AddControl(kVersionLine, version);
    Append(page, version);

    GtkWidget* updates = NewRow();
    GtkWidget* automatic = NewCheckBox("Automatically check for updates", settings.automaticallyUpdate);
    AddControl(kAutomaticUpdate, automatic);
    Append(updates, automatic);
    // The button keeps a bare pointer to this page, so the page has to outlive the button.
    GtkWidget* updateNow = NewButton("Update Now", OnUpdateNow, this);
    AddControl(kUpdateNow, updateNow);
    // Packed from the end of the row, which puts the button at the far side from the check box.
    gtk_box_pack_end(GTK_BOX(updates), updateNow, FALSE, FALSE, 0);
    Append(page, updates);

    GtkWidget* debugger = NewCheckBox("Enable Script Debugger", settings.scriptDebugger);
    AddControl(kScriptDebugger, debugger);
    Append(page, debugger);

    GtkWidget* logo = NewLogoLink(AppletString(kStringHomePage));
    AddControl(kLogoLink, logo);
    Append(page, logo);
    Append(page, NewBoldLabel("About Tuvik Client"));
    Append(page, NewTextLabel("Tuvik Client is a free web and media player for delivering interactive media created in "
                              "Tuvik Studio ; the tool for creating the most captivating multimedia on the planet."));
    Append(page, NewTextLabel("Tuvik Client is used to deliver multimedia Web experiences, screensavers and "
                              "applications for Windows Media."));
    // Each entry pairs a caption with the control id and the string id of its link, so one loop
    // builds all three. The caption is also handed to AddControl, because the button itself is
    // made from the address text.
    const std::pair<const char*, std::pair<int32_t, uint32_t>> links[] = {
        {"For more information visit :", {kHomeLink, kStringHomePage}},
        {"For technical support visit :", {kSupportLink, kStringSupportPage}},
        {"To view more examples of Tuvik content :", {kGalleryLink, kStringGalleryPage}},
    };
    for (const auto& [caption, link] : links) {
        Append(page, NewTextLabel(caption));
        GtkWidget* button = NewWebLink(AppletString(link.second));
        AddControl(link.first, button, caption);
        Append(page, button);
    }
    return page;
}

std::string CPreferencesPage::Apply()
{
    // Both fields are overwritten from the check boxes, so the defaults of the struct never reach
    // the store.
    PreferencesSettings settings;
    settings.automaticallyUpdate = IsChecked(FindControl(kAutomaticUpdate));
    settings.scriptDebugger = IsChecked(FindControl(kScriptDebugger));
    return SavePreferencesSettings(settings);
}

void CPreferencesPage::UpdateNow()
{
    // The sheet closes so the installer finds the applet's files free.
    if (LaunchUpdater()) {
        // Calling an empty std::function throws, so a page made without a finish callback just
        // stays open.
        if (finish_)
            finish_();
        return;
    }
    // Reached only when the updater did not start; finish_ is not called, so the sheet stays open
    // and the user's changes remain on it.
    ShowMessageBox(0, AppletString(kStringUpdaterFailed), AppletString(kStringErrorTitle), MB_OK);
}

void CPreferencesPage::OnUpdateNow(GtkWidget*, void* page)
{
    // GTK hands back the pointer given to NewButton in Create, which must be a CPreferencesPage
    // for this cast to hold.
    static_cast<CPreferencesPage*>(page)->UpdateNow();
}
