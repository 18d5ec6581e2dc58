/*
 * Takes chunk records off a stream field by field, keeping no state between calls: only the
 * stream's position links them. A header comes first, then its payload is read or skipped in full,
 * or the next header would start mid-record. Payload readers fill just the value or text, leaving
 * the record's tag and length untouched.
 */
#include "Core/QVChunk/ChunkDecoder.h"

#include "Common/Code/TuvikException.h"
#include "IO/InputStream.h"

#include <algorithm>

namespace {
constexpr uint32_t kSkipPiece = 4096;
} // namespace

HRESULT ChunkDecoder::ReadChunkHeader(InputStream& stream, ChunkHeader& header)
{
    // The cast back keeps the bits: tag 40000 arrives as -25536 and becomes 40000 again.
    int16_t tag = 0;
    stream.ReadShort(&tag);
    header.tag = static_cast<uint16_t>(tag);
    header.length = ReadU32(stream);
    return S_OK;
}

HRESULT ChunkDecoder::ReadSignature(InputStream& stream, SignatureChunk& chunk)
{
    WideString text;
    text.SetLength(ChunkFileSignature().GetLength());
    ReadWideString(stream, text);
    chunk.text = text;
    return S_OK;
}

HRESULT ChunkDecoder::ReadFlags(InputStream& stream, ValueChunk& chunk)
{
    chunk.value = ReadU32(stream);
    return S_OK;
}

HRESULT ChunkDecoder::ReadFileType(InputStream& stream, ValueChunk& chunk)
{
    chunk.value = ReadU32(stream);
    return S_OK;
}

HRESULT ChunkDecoder::ReadRevision(InputStream& stream, ValueChunk& chunk)
{
    chunk.value = ReadU32(stream);
    return S_OK;
}

HRESULT ChunkDecoder::SkipChunk(InputStream& stream, uint32_t length)
{
    unsigned char piece[kSkipPiece];
    uint32_t left = length;
    while (left > 0) {
        // A length of 10000 goes as 4096, 4096 and 1808.
        const int32_t wanted = static_cast<int32_t>(std::min(left, kSkipPiece));
        const int32_t read = stream.Read(piece, wanted);
        if (read <= 0)
            break;
        left -= static_cast<uint32_t>(read);
    }
    return S_OK;
}

// Without the leading :: this would call itself forever.
int64_t ChunkDecoder::RemainingBytes(InputStream& stream) { return ::RemainingBytes(stream); }

void ChunkDecoder::CheckLength(InputStream& stream, const ChunkHeader& header, uint32_t cap)
{
    if (header.length > cap)
        throw CIOException();
    // At -1 only the cap applies.
    const int64_t remaining = RemainingBytes(stream);
    if (remaining >= 0 && static_cast<int64_t>(header.length) > remaining)
        throw CIOException();
}
