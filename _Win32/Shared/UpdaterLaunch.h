#pragma once
// The start of the installer in update mode from the control or the applet.

// The installer program's file name.
inline constexpr const char* kInstallerProgramName = "Qxsetup";

// Copies the installer (from the client directory, else from beside the
// running module) into a private folder of its own (made by mkdtemp, mode
// 0700) under "Temp/" of the install prefix, so that it can replace its
// own file, and starts the copy with "-remote" without waiting for it. The
// copy and its folder are deleted at the installer's next start. True when
// the copy was started.
bool LaunchUpdater();
