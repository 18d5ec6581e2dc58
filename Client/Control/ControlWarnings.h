#pragma once
// The control's two warnings, each with "Do not display this message
// again": once the user checks it, the warning stays away for that user.
// Besides them, a box that tells why something the user asked for failed.
#include "Platform/Gui/MessageBox.h"

#include <string_view>

// Shows the driver warning when the driver lacks what presentations need to
// look right and the user has not turned it off; true when it was shown.
bool ShowDriverWarningOnce(bool driverLacksFeatures);
// Shows the warning about a presentation from an older authoring version
// unless the user turned it off; true when it was shown.
bool ShowDeprecatedPresentationWarningOnce();

// A fresh probe of the OpenGL driver: true when it lacks an extension the
// look of presentations depends on.
bool DriverLacksLookFeatures();

// A box owned by the window, titled "Warning", with the text and OK.
void ShowControlFailure(GuiOwner owner, std::string_view text);
