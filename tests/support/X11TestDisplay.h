#pragma once
// The window tests' own connections to the X server (to make windows, read
// back the screen, send input): each is opened here, once, and a failure
// says why instead of being tried again.
#include <string>

struct _XDisplay;

// A new connection to DISPLAY; null when there is none, with the reason in
// `why` (the display's name and the system's error).
_XDisplay* OpenTestDisplay(std::string* why = nullptr);
