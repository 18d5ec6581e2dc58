/*
 * Shows the installed libraries in a text table that is filled once, when the page is created.
 */
#include "ControlPanel/ComponentsPage.h"

#include "ControlPanel/AppletStrings.h"
#include "ControlPanel/ComponentList.h"
#include "ControlPanel/TextListView.h"

#include <gtk/gtk.h>

namespace {
constexpr int32_t kComponentList = 1001;
}  // namespace

GtkWidget* CComponentsPage::Create()
{
    const TextListView list = NewTextListView(
        {AppletString(kStringModule), AppletString(kStringVersion), AppletString(kStringDate), AppletString(kStringPath)},
        {1, 1, 1, 3});
    // The cells must keep the order of the column heads above.
    for (const ComponentRow& row : ListInstalledComponents())
        AppendTextRow(list, {row.name, row.version, row.date, row.path});
    // The id names the list itself, while the widget returned as the page is the scrolled window
    // around it.
    AddControl(kComponentList, list.view);
    gtk_container_set_border_width(GTK_CONTAINER(list.scrolled), 10);
    return list.scrolled;
}
