#pragma once
// The start of the installer in update mode from the control or the applet.

// The installer program's file name.
inline constexpr const char* kInstallerProgramName = "Qxsetup";

// Copies the installer (from the client directory, else from beside the
// running module) into a private folder of its own (a fresh name, mode
// 0700) under "Temp/" of the install prefix, reached without links, so that
// it can replace its own file; schedules the copy's and the folder's
// deletion at the installer's next start after the copy's run; then starts
// the copy with "-remote" without waiting for it. True when the copy was
// started.
bool LaunchUpdater();
