#pragma once
// Finding the machine's video capture device.
#include <string>

namespace Media {

// Where the capture devices are.
inline constexpr const char* kCaptureDeviceDirectory = "/dev";

// The first video capture device in the directory: of its "video<N>"
// entries that are character devices, the one with the lowest N; empty
// when there is none. Reads the listing and the entries' types, opens no
// device.
std::string FindFirstCaptureDevice(const std::string& directory);

} // namespace Media
