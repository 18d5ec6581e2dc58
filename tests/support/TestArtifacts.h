#pragma once
// Pictures a test leaves for people to look at (screenshots of windows and
// dialogs): written under TUVIK_TEST_ARTIFACTS, or test-artifacts in the
// build tree's tests folder. A screenshot is checked as it is written: one
// flat colour is a window that drew nothing, and counts as a failure.
#include <string>

typedef struct _GtkWidget GtkWidget;

// The path for an artifact file name; makes the folder.
std::string TestArtifactPath(const std::string& fileName);

// Saves what the widget's shown window holds as NAME.png, once the server
// has mapped the window and it has drawn a frame asked for here; false when
// it can't be read (no window, no display), never drew, or shows one flat
// colour.
bool SaveWidgetScreenshot(GtkWidget* widget, const std::string& name);

// Saves an RGBA picture (rows top to bottom) as NAME.png; false when it is
// empty or one flat colour.
bool SaveRgbaScreenshot(const unsigned char* rgba, int width, int height, const std::string& name);
