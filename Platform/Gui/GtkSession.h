#pragma once
// GTK is started once per process, on the thread that shows the windows
// (the UI thread). False when there is no display to show them on.
bool EnsureGtk();
