#pragma once
// Pictures a test leaves for people to look at (screenshots of windows and
// dialogs): written under TUVIK_TEST_ARTIFACTS, or test-artifacts in the
// build tree's tests folder.
#include <string>

typedef struct _GtkWidget GtkWidget;

// The path for an artifact file name; makes the folder.
std::string TestArtifactPath(const std::string& fileName);

// Saves what the realised, shown widget's window holds as NAME.png; false
// when it can't be read (no window yet, no display).
bool SaveWidgetScreenshot(GtkWidget* widget, const std::string& name);

// Saves an RGBA picture (rows top to bottom) as NAME.png.
bool SaveRgbaScreenshot(const unsigned char* rgba, int width, int height, const std::string& name);
