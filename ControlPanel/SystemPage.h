#pragma once
// The System page: the machine's system and OpenGL information, a row of it
// copied to the clipboard, all of it exported to a text file.
#include "ControlPanel/SheetPage.h"
#include "ControlPanel/SystemInfoRows.h"
#include "ControlPanel/TextListView.h"

class CSystemPage : public SheetPage {
public:
    const char* GetTitle() const override { return "System"; }
    GtkWidget* Create() override;

private:
    void Copy();
    void Export();
    static void OnCopy(GtkWidget* button, void* page);
    static void OnExport(GtkWidget* button, void* page);

    std::vector<InfoRow> rows_;
    TextListView list_;
};
