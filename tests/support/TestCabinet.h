#pragma once
// Cabinet files for the installer's tests, made at test time with the gcab
// tool from entries given by name and bytes (names are stored without any
// folder part).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using CabinetEntries = std::vector<std::pair<std::string, std::string>>;

// The bytes of a cabinet holding the entries; empty when gcab failed.
// workDirectory holds the entries' files while the cabinet is made.
std::string MakeCabinet(const std::filesystem::path& workDirectory, const CabinetEntries& entries);
