#pragma once
// Whether the user allowed presentations to open the video capture device.
// The program installs the question at start-up (the client asks the user's
// preferences); without one the answer is no.
using CaptureConsentQuery = bool (*)();

// Replaces the question; answers the one it replaced.
CaptureConsentQuery InstallCaptureConsentQuery(CaptureConsentQuery query);
bool IsVideoCaptureAllowed();
