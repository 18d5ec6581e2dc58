#pragma once
// The Preferences page: automatic update, the script debugger, "Update
// Now", the client's version and the maker's links.
#include "ControlPanel/SheetPage.h"

#include <functional>

class CPreferencesPage : public SheetPage {
public:
    // finish: closes the sheet as OK does (after the updater started).
    explicit CPreferencesPage(std::function<void()> finish);

    const char* GetTitle() const override { return "Preferences"; }
    GtkWidget* Create() override;
    std::string Apply() override;

private:
    void UpdateNow();
    static void OnUpdateNow(GtkWidget* button, void* page);

    std::function<void()> finish_;
};
