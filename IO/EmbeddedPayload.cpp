/*
 * Finds the payload by working back from the end of the file: the signature is checked first, then
 * the offset is read and bounded, and only then is the stream moved. Each step raises on failure,
 * so a normal return means the stream stands at the payload.
 */
#include "IO/EmbeddedPayload.h"

#include "IO/IOError.h"
#include "IO/InputStream.h"

#include <cstring>
#include <limits>

namespace {

constexpr char kSignature[8] = {'T', 'U', 'V', 'I', 'K', 'P', 'R', 'O'};

void SeekOrFail(Stream& file, int32_t origin, int32_t offset)
{
    if (file.Seek(origin, offset) != 0)
        ThrowIOException();
}

} // namespace

uint32_t SeekToEmbeddedPayload(Stream& file, int64_t fileSize)
{
    if (fileSize < kEmbeddedTrailerBytes)
        ThrowIOException();
    InputStream reader(&file);

    char signature[sizeof kSignature];
    SeekOrFail(file, kSeekFromEnd, -static_cast<int32_t>(sizeof kSignature));
    reader.ReadFully(signature, sizeof signature);
    if (std::memcmp(signature, kSignature, sizeof kSignature) != 0)
        ThrowIOException();

    int32_t offsetBits = 0;
    SeekOrFail(file, kSeekFromEnd, -kEmbeddedTrailerBytes);
    reader.ReadInt(&offsetBits);
    // Unsigned, so stored bits that read as -1 become 4294967295 and fail the bounds. Seek takes a
    // signed 32-bit offset, hence the second limit of 2147483647 even in larger files. In a
    // 100-byte file the largest offset accepted is 84, where the trailer begins.
    const auto offset = static_cast<uint32_t>(offsetBits);
    // The payload lies within the file, before its trailer.
    if (int64_t{offset} > fileSize - kEmbeddedTrailerBytes || offset > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        ThrowIOException();
    SeekOrFail(file, kSeekFromStart, static_cast<int32_t>(offset));
    return offset;
}
