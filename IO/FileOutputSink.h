#pragma once
// A file written to disk, unbuffered: created, or truncated when it exists.
#include "Common/Code/WideString.h"
#include "IO/OutputSink.h"

class FileOutputSink : public OutputSink {
public:
    // Raises CIOException, with the reason, when the file cannot be created
    // or the path names no regular file (a pipe is never waited on).
    explicit FileOutputSink(const WideString& path);
    ~FileOutputSink() override;
    FileOutputSink(const FileOutputSink&) = delete;
    FileOutputSink& operator=(const FileOutputSink&) = delete;

    // Writes every byte or raises CIOException; a count of 0 writes nothing.
    int32_t Write(const void* data, int32_t count) override;
    void Flush() override {}
    void Close() override;
    bool IsOpen() const override { return handle_ >= 0; }

private:
    int handle_ = -1;
};
