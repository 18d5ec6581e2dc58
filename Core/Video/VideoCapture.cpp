/*
 * Opens the first capture device as a media source, going through consent, device search, opening
 * and a check for video in that order. The first step that fails sets the status and reason and
 * ends the attempt.
 */
#include "Core/Video/VideoCapture.h"

#include "Core/Video/CaptureConsent.h"

CaptureOpenResult OpenVideoCapture(Media::MediaSource& source, const std::string& deviceDirectory)
{
    CaptureOpenResult result;
    // Asked before the device search, so without consent no device is looked for or opened.
    if (!IsVideoCaptureAllowed()) {
        result.status = CaptureOpenStatus::NotAllowed;
        result.reason = "video capture is not allowed";
        return result;
    }
    result.devicePath = Media::FindFirstCaptureDevice(deviceDirectory);
    if (result.devicePath.empty()) {
        result.status = CaptureOpenStatus::NoDevice;
        result.reason = "no video capture device";
        return result;
    }
    Media::MediaSourceOptions options;
    options.origin = Media::MediaOrigin::CaptureDevice;
    if (!source.Open(result.devicePath, options)) {
        result.status = CaptureOpenStatus::DeviceFailed;
        // The path stays in the result, so the caller can tell which device failed.
        result.reason = source.GetError();
        return result;
    }
    if (!source.HasVideo()) {
        // The source is already open here and must be stopped before failure is reported.
        source.Stop();
        result.status = CaptureOpenStatus::DeviceFailed;
        result.reason = "the capture device gives no video";
        return result;
    }
    result.status = CaptureOpenStatus::Opened;
    return result;
}
