#pragma once
// The bytes of a regular file, read where asked without mapping or loading
// the file. Anything but a regular file (a directory, a pipe, a device) is
// refused, so opening never blocks.
#include "Platform/Version/ByteSource.h"

class FileByteSource final : public ByteSource {
public:
    // path is UTF-8. IsOpen() tells whether it could be opened.
    explicit FileByteSource(const char* path);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, size_t count) const override;

private:
    int descriptor_ = -1;
    uint64_t size_ = 0;
};
