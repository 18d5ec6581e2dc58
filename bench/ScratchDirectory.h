#pragma once
// A fresh folder under the system's temporary folder, removed with all it
// holds when this goes: where a benchmark writes the files it plays.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ScratchDirectory {
public:
    // Raises std::runtime_error when no folder can be made.
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Writes the bytes as the file `name` in the folder; its path.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string PathOf(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
