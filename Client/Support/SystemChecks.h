#pragma once
// The machine checks made before the control starts a player and before
// the installer installs.
#include "Platform/X11/DisplayMode.h"

#include <cstddef>

// Copies the operating system's name (OperatingSystemName: the kernel's own
// name and release, never a Windows version) into buffer, cut to fit and
// always ended by a zero (nothing is written when size is 0). Returns whether
// the system is supported, which every system this build runs on is.
bool GetWindowsVersionName(size_t size, char* buffer);

// The right to install: the machine store can be written (its class and
// software keys open for writing) and so can the install prefix, the client
// directory (or the nearest existing directory above it, where the client's
// folders would be made).
bool HasInstallPermissions();

// The primary display's current mode; false when there is no display.
bool GetDisplayMode(DisplayMode& mode);
