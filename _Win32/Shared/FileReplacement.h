#pragma once
// A new version of a file, written to a temporary file beside it and
// renamed over it only when committed, so the file is either the old one
// or the whole new one. An uncommitted temporary file is removed.
#include <cstddef>
#include <string>
#include <string_view>

class FileReplacement {
public:
    // target: UTF-8 path of the file to replace (it need not exist).
    explicit FileReplacement(std::string target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file in the target's directory; false when it
    // cannot be made.
    bool Open();
    bool Write(std::string_view bytes);
    // The temporary file's path; empty before Open.
    const std::string& GetTemporaryPath() const { return temporary_; }
    // Flushes, closes and renames the temporary file over the target.
    bool Commit();
    // Closes and removes the temporary file.
    void Discard();

private:
    bool Close();

    std::string target_;
    std::string temporary_;
    int file_ = -1;
};

// Writes every byte to the open file; false when a write fails.
bool WriteAllBytes(int file, std::string_view bytes);

// Replaces the file's bytes whole; false (the file unchanged) on failure.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
