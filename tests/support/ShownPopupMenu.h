#pragma once
// The popup menu this process shows on the screen, as GTK holds it.
typedef struct _GtkWidget GtkWidget;

// The mapped pop-up window that holds a menu; null while none shows.
GtkWidget* ShownMenuWindow();
