#pragma once
// The Debug page, for developers: registration on install, the update URL
// and interval, the frame time and the settings of the logging component.
#include "ControlPanel/DebugSettings.h"
#include "ControlPanel/SheetPage.h"

typedef struct _GtkListStore GtkListStore;

class CDebugPage : public SheetPage {
public:
    const char* GetTitle() const override { return "Debug"; }
    GtkWidget* Create() override;
    std::string Apply() override;

private:
    GtkWidget* NewCheck(int32_t id, const char* text, bool checked);
    GtkWidget* NewField(int32_t id, const char* label, const std::string& text, bool digitsOnly);
    GtkWidget* NewLogLevelList(uint32_t level);
    GtkWidget* NewLogTypeList(uint32_t bits);
    GtkWidget* NewContextMenuChoice(ContextMenuChoice choice);
    uint32_t CheckedLogTypes() const;
    ContextMenuChoice ChosenContextMenu() const;

    GtkListStore* logTypes_ = nullptr;
};
