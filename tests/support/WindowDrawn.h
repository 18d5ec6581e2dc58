#pragma once
// Waits for a shown GTK window to report a drawn frame: the server has
// mapped it, and a frame asked for after that has been painted. What a test
// reads back from the window after this is what the window drew.
typedef struct _GtkWidget GtkWidget;

// Runs the thread's main context until then; false when the window is not
// shown or never drew (the bound only turns a hang into a failure).
bool WaitUntilWindowDrawn(GtkWidget* toplevel);
