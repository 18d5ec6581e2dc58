#pragma once
// The Components page: every library beside the engine library, with its
// version, date and path.
#include "ControlPanel/SheetPage.h"

class CComponentsPage : public SheetPage {
public:
    const char* GetTitle() const override { return "Components"; }
    GtkWidget* Create() override;
};
