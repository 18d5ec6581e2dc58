#pragma once
// What one cabinet may unpack to. A cabinet that declares more is refused
// before anything of it is written.
#include <cstdint>

// The largest entry: far beyond any component of the client.
inline constexpr uint64_t kCabinetEntrySizeCap = uint64_t{256} << 20;
// All the entries of one cabinet together.
inline constexpr uint64_t kCabinetTotalSizeCap = uint64_t{1} << 30;
// The longest entry name, in bytes: the longest file name of the system.
inline constexpr uint64_t kCabinetEntryNameCap = 255;
