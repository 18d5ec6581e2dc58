#include "ControlPanel/SheetPage.h"

GtkWidget* SheetPage::FindControl(int32_t id) const
{
    for (const auto& [controlId, widget] : controls_) {
        if (controlId == id)
            return widget;
    }
    return nullptr;
}
