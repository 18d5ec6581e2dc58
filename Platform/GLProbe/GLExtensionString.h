#pragma once
// The extension list the system sees: the driver's own, plus the extensions
// this layer provides itself.
#include <string>
#include <string_view>

// The one extension the layer itself provides: glAddSwapHintRectWIN.
inline constexpr std::string_view kSwapHintExtension = "GL_WIN_swap_hint";

// The driver's list with kSwapHintExtension appended, separated by one blank,
// unless the driver already names it.
std::string WithLayerExtensions(std::string_view driverExtensions);
