#pragma once
// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#include "Common/Code/WideString.h"

#include <filesystem>
#include <string>
#include <string_view>

class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& GetPath() const { return path_; }
    // The path of a file in the directory (not created).
    std::filesystem::path FilePath(std::string_view name) const;
    // The file URL of a file in the directory (the directory's path is ASCII).
    WideString FileUrl(std::string_view name) const;
    // Writes the bytes to a file in the directory; its path.
    std::filesystem::path WriteFile(std::string_view name, std::string_view bytes) const;
    static std::string ReadFile(const std::filesystem::path& path);

private:
    std::filesystem::path path_;
};
