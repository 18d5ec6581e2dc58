#pragma once
// Cabinets made at test time by the gcab tool, as a packager makes them.
#include "tests/support/TempDirectory.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GcabInputFile {
    std::string name;  // a plain file name
    std::string data;
    std::optional<std::time_t> modified;
};

// Writes the files into a fresh folder of the directory and packs them by
// their names alone (compressed with MSZIP when asked) into a cabinet of
// that name in the directory; its path, empty when gcab failed.
std::filesystem::path MakeGcabCabinet(const TempDirectory& directory, std::string_view cabinetName,
                                      const std::vector<GcabInputFile>& files, bool compressed);

// Runs gcab with the arguments; true when it ended with code 0.
bool RunGcab(const std::vector<std::string>& arguments);
