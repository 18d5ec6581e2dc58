/*
 * Shows the machine's facts as a two-column list with buttons to copy one row or export them all.
 * Create gathers the rows once and keeps them in rows_, which Copy and Export use afterwards, so
 * neither probes the machine again.
 */
#include "ControlPanel/SystemPage.h"

#include "ControlPanel/AppletStrings.h"
#include "ControlPanel/CapabilitiesExport.h"
#include "ControlPanel/PageWidgets.h"
#include "Platform/Gui/Clipboard.h"

#include <gtk/gtk.h>

namespace {
constexpr int32_t kSystemList = 1002;
constexpr int32_t kCopyButton = 1000;
constexpr int32_t kExportButton = 1024;
}  // namespace

GtkWidget* CSystemPage::Create()
{
    rows_ = SystemInfoRows(GatherSystemFacts());
    GtkWidget* page = NewColumn();
    gtk_container_set_border_width(GTK_CONTAINER(page), 10);
    list_ = NewTextListView({AppletString(kStringModule), AppletString(kStringVersion)}, {2, 2});
    // The list gets its rows in the order of rows_; Copy depends on this, as it uses the selected
    // index in both.
    for (const InfoRow& row : rows_)
        AppendTextRow(list_, {row.name, row.value});
    // The id belongs to the inner list, not to the scrolled window, since the script's list
    // helpers accept only a tree view.
    AddControl(kSystemList, list_.view);
    gtk_box_pack_start(GTK_BOX(page), list_.scrolled, TRUE, TRUE, 0);

    GtkWidget* buttons = NewRow();
    Append(buttons, NewTextLabel("Video Card Capabilities:"));
    // The buttons keep a plain pointer to this page, so the page must outlive them.
    GtkWidget* exportButton = NewButton("Export...", OnExport, this);
    AddControl(kExportButton, exportButton);
    Append(buttons, exportButton);
    GtkWidget* copyButton = NewButton("Copy", OnCopy, this);
    AddControl(kCopyButton, copyButton);
    gtk_box_pack_end(GTK_BOX(buttons), copyButton, FALSE, FALSE, 0);
    Append(page, buttons);
    return page;
}

void CSystemPage::Copy()
{
    const int selected = SelectedRow(list_);
    // The negative test comes first: -1, for no selection, would turn into a huge index in the
    // cast.
    if (selected < 0 || static_cast<size_t>(selected) >= rows_.size())
        return;
    SetClipboardText(InfoRowText(rows_[static_cast<size_t>(selected)]) + "\n");
}

void CSystemPage::Export()
{
    ExportCapabilities(rows_);
}

void CSystemPage::OnCopy(GtkWidget*, void* page)
{
    static_cast<CSystemPage*>(page)->Copy();
}

void CSystemPage::OnExport(GtkWidget*, void* page)
{
    static_cast<CSystemPage*>(page)->Export();
}
