/*
 * Presents a set of caller-supplied callbacks as one file with 64-bit offsets, though the
 * callbacks themselves take 32-bit ones. The seeking methods pass through Seek, which refuses an
 * offset that does not fit instead of cutting it short. When the open fails, the other methods
 * answer 0, -1 or false and call nothing.
 */
#include "Platform/SoundKit/KitFile.h"

#include <algorithm>
#include <limits>

namespace SoundKit {
namespace {

constexpr int32_t kFromStart = 0;
constexpr int32_t kFromCurrent = 1;
constexpr int32_t kFromEnd = 2;
// Requests to the callbacks stay small: some streams (a progressive media
// download) refuse large reads.
constexpr size_t kLargestRequest = 8000;

bool FitsCallback(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

} // namespace

KitFile::KitFile(const FileCallbacks& callbacks, const void* name) : callbacks_(callbacks)
{
    // open, read, seek and tell are all required, or open is not even called; close is optional.
    if (callbacks_.open && callbacks_.read && callbacks_.seek && callbacks_.tell)
        open_ = callbacks_.open(name, &handle_);
}

KitFile::~KitFile()
{
    if (open_ && callbacks_.close)
        callbacks_.close(handle_);
}

size_t KitFile::Read(void* buffer, size_t count)
{
    if (!open_)
        return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    // The callback may answer short: ask until the request is met or the
    // file gives nothing more.
    while (done < count) {
        // A request for 20000 bytes goes out as 8000, 8000 and 4000.
        const auto ask = static_cast<int32_t>(std::min(count - done, kLargestRequest));
        const int32_t got = callbacks_.read(bytes + done, ask, handle_);
        if (got <= 0)
            break;
        // An answer above what was asked is cut to ask, so done cannot pass count.
        done += static_cast<size_t>(std::min(got, ask));
    }
    return done;
}

bool KitFile::Seek(int64_t position, int32_t mode)
{
    return open_ && FitsCallback(position) && callbacks_.seek(handle_, static_cast<int32_t>(position), mode) == 0;
}

bool KitFile::SeekTo(int64_t position)
{
    return position >= 0 && Seek(position, kFromStart);
}

bool KitFile::SeekBy(int64_t offset)
{
    return Seek(offset, kFromCurrent);
}

bool KitFile::SeekFromEnd(int64_t offset)
{
    return Seek(offset, kFromEnd);
}

int64_t KitFile::Tell()
{
    if (!open_)
        return -1;
    const int32_t position = callbacks_.tell(handle_);
    return position < 0 ? -1 : position;
}

int64_t KitFile::Size()
{
    const int64_t here = Tell();
    // The size is found by moving to the end and back; if the way back fails the position is lost,
    // so the answer is -1.
    if (here < 0 || !SeekFromEnd(0))
        return -1;
    const int64_t size = Tell();
    if (!SeekTo(here))
        return -1;
    return size;
}

} // namespace SoundKit
