#pragma once
// The capture source: a presentation's video whose source text is "cam"
// shows the machine's first video capture device, only when the user has
// allowed it. The consent is asked before any device is looked for.
#include "Platform/Media/CaptureDevice.h"
#include "Platform/Media/MediaSource.h"

#include <string>

// The source text that stands for the capture device.
inline constexpr const char* kCaptureSourceText = "cam";

enum class CaptureOpenStatus {
    Opened,
    // The user has not allowed capture; no device was looked for.
    NotAllowed,
    // The machine has no capture device.
    NoDevice,
    // The device did not open as a video capture device.
    DeviceFailed,
};

struct CaptureOpenResult {
    CaptureOpenStatus status = CaptureOpenStatus::NoDevice;
    // The device tried; empty when none was.
    std::string devicePath;
    // Why it failed, for the log; empty when opened.
    std::string reason;

    bool IsOpened() const { return status == CaptureOpenStatus::Opened; }
};

// Opens the first capture device of the directory into the source (not yet
// opened), paused, video only. Anything but Opened is a failed load.
CaptureOpenResult OpenVideoCapture(
    Media::MediaSource& source, const std::string& deviceDirectory = Media::kCaptureDeviceDirectory);
