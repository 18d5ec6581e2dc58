#pragma once
// Writes a file through a temporary file beside it that takes the file's
// place only on Commit, so a write that fails half way never leaves a cut
// file under the name, nor destroys the one that was there. The file is
// replaced as Platform/SafeFiles/FileReplacement.h says: a link or anything
// but a regular file in its place is refused, and a replaced file keeps its
// permissions.
#include "Common/Code/WideString.h"
#include "IO/OutputSink.h"
#include "Platform/SafeFiles/FileReplacement.h"

#include <string>

class ReplacingFileSink : public OutputSink {
public:
    // Raises CIOException when the temporary file cannot be created. Every
    // failure to write raises one whose reason names the file and the
    // system's error.
    explicit ReplacingFileSink(const WideString& path);
    // Without Commit, the temporary file is removed.
    ~ReplacingFileSink() override = default;
    ReplacingFileSink(const ReplacingFileSink&) = delete;
    ReplacingFileSink& operator=(const ReplacingFileSink&) = delete;

    // Writes every byte or raises CIOException.
    int32_t Write(const void* data, int32_t count) override;
    void Flush() override {}
    // Drops what was written; the target stays as it was.
    void Close() override { replacement_.Discard(); }
    bool IsOpen() const override { return replacement_.IsOpen(); }

    // Syncs the bytes and renames the temporary file over the target;
    // raises CIOException on failure (the target then stays as it was).
    void Commit();

private:
    std::string path_;
    FileReplacement replacement_;
};
