#pragma once
// The text file the video card's capabilities are exported to, one line per
// row, each ended by a carriage return and a line feed. The file name comes
// from the caller (the applet asks the user for it).
#include <string_view>

using CapabilitiesFileHandle = int;
inline constexpr CapabilitiesFileHandle kNoCapabilitiesFile = -1;

// Creates the file (UTF-8 path) for writing, replacing one that exists;
// kNoCapabilitiesFile when it cannot be created.
CapabilitiesFileHandle CreateCapabilitiesFile(const char* path);
// Writes the text and the line end; true when every byte was written.
bool WriteLine(CapabilitiesFileHandle file, std::string_view text);
// True when the file was closed cleanly, which is when its lines are safe.
bool CloseCapabilitiesFile(CapabilitiesFileHandle file);
