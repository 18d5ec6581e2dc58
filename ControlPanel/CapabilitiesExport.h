#pragma once
// The System page's export: every row, top to bottom, as "name: value" and
// a carriage return and line feed, written to a temporary file beside the
// chosen one and renamed over it, so the file is either whole or untouched.
#include "ControlPanel/SystemInfoRows.h"

#include <string>
#include <vector>

// Asks the user for the file ("Save Video Card Capabilities"); false when
// the dialog was cancelled or the file could not be written.
bool ExportCapabilities(const std::vector<InfoRow>& rows);
// Writes the rows to the UTF-8 path; false (the file unchanged) on failure.
bool WriteCapabilitiesFile(const std::string& path, const std::vector<InfoRow>& rows);
