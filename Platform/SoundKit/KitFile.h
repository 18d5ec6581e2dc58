#pragma once
// One file opened through the kit's file callbacks, read and positioned in
// 64-bit offsets. Used by one thread at a time.
#include "Platform/SoundKit/SoundKit.h"

#include <cstddef>
#include <cstdint>

namespace SoundKit {

class KitFile {
public:
    // Opens through the callbacks; IsOpen tells whether it did.
    KitFile(const FileCallbacks& callbacks, const void* name);
    ~KitFile();
    KitFile(const KitFile&) = delete;
    KitFile& operator=(const KitFile&) = delete;

    bool IsOpen() const { return open_; }
    // Bytes read, up to count; 0 at the end or on failure.
    size_t Read(void* buffer, size_t count);
    bool SeekTo(int64_t position);
    bool SeekBy(int64_t offset);
    bool SeekFromEnd(int64_t offset);
    // -1 when unknown.
    int64_t Tell();
    // The whole size, the position kept; -1 when the file cannot tell it.
    int64_t Size();

private:
    bool Seek(int64_t position, int32_t mode);

    FileCallbacks callbacks_;
    FileHandle handle_ = 0;
    bool open_ = false;
};

} // namespace SoundKit
