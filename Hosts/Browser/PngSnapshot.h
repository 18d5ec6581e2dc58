#pragma once
// Writes a frame read back from the render context (BGRA, rows bottom-up)
// as an RGB PNG file.
#include <cstdint>
#include <string>
#include <vector>

// False, with the reason in `error`, when a snapshot cannot be written at
// the path: its folder is missing or is none, or the path names a folder, a
// pipe or a device, or is not writable. Checked before a run plays, so that
// it fails before its first frame rather than after its last.
bool CheckPngSnapshotPath(const std::string& path, std::string& error);

// False, with the reason in `error`, when the size does not match the
// pixels or the file cannot be written (the system's reason; nothing is
// printed).
bool WritePngSnapshot(const std::string& path, const std::vector<uint8_t>& bgraBottomUp, int32_t width,
                      int32_t height, std::string& error);
