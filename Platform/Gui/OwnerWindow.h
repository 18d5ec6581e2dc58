#pragma once
// A dialog of ours kept above the X window that owns it (a window of
// another toolkit or process: the page's).
#include "Platform/Gui/MessageBox.h"

typedef struct _GtkWidget GtkWidget;

// Realises the dialog and makes it transient for the owner (0: none).
void KeepAboveOwner(GtkWidget* dialog, GuiOwner owner);
