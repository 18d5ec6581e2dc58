#pragma once
// A small presentation written by the engine's writer for the control's
// tests: a camera's layer and, on the root scene, a behavior that answers
// every command the page sends with an external command back to it
// ("echo COMMAND", PARAMETER), and says it has started. The command "ask"
// says "asking PARAMETER", then asks the user: confirm and prompt with the
// parameter, then an alert, and answers ("answered", "CONFIRMED NAME"); "navigate" navigates
// to the parameter and answers ("navigated", whether the host was asked).
#include "tests/support/FileBytes.h"

#include <cstdint>
#include <filesystem>

inline constexpr int32_t kEchoingPresentationWidth = 64;
inline constexpr int32_t kEchoingPresentationHeight = 48;

// Writes the presentation into the folder; its path.
std::filesystem::path WriteEchoingPresentation(const std::filesystem::path& folder);
