#pragma once
// A file read from disk, unbuffered: each Read is one request to the system.
#include "Common/Code/WideString.h"
#include "IO/Stream.h"

class FileInputStream : public Stream {
public:
    // Opens an existing regular file; raises CIOException, with the reason,
    // when it cannot. A pipe, a socket or a device is refused at once, never
    // waited on.
    explicit FileInputStream(const WideString& path);
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    // 0 on success; raises CIOException on failure or after Close.
    int32_t Seek(int32_t origin, int32_t offset) override;
    // Fills the request unless the file ends first; 0 at the end.
    int32_t Read(void* buffer, int32_t count) override;
    void Close() override;
    bool IsOpen() const override { return handle_ >= 0; }

    // The file's size in bytes; raises CIOException after Close.
    int64_t GetSize() const;

private:
    int handle_ = -1;
};
