#pragma once
#include <filesystem>
#include <string>

// The bytes of a file.
std::string ReadFileBytes(const std::filesystem::path& path);
