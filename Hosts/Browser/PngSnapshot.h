#pragma once
// Writes a frame read back from the render context (BGRA, rows bottom-up)
// as an RGB PNG file.
#include <cstdint>
#include <string>
#include <vector>

// False, with the reason in `error`, when the size does not match the
// pixels or the file cannot be written.
bool WritePngSnapshot(const std::string& path, const std::vector<uint8_t>& bgraBottomUp, int32_t width,
                      int32_t height, std::string& error);
