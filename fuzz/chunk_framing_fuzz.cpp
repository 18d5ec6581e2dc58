// The chunk-file framing on arbitrary bytes: the fixed-order header, then a
// record loop that bounds each length by its kind's cap and the bytes left
// before reading or skipping the payload, until the end record.
#include "Common/Code/TuvikException.h"
#include "Core/QVChunk/ChunkDecoder.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
uint32_t CapOf(uint16_t tag)
{
    switch (tag) {
    case kChunkSignature:
        return kChunkCapSignature;
    case kChunkFlags:
    case kChunkFileType:
    case kChunkRevision:
        return kChunkCapValue;
    default:
        return kChunkCapData;
    }
}

void Walk(DataInputStream& stream)
{
    ChunkDecoder decoder;
    ChunkHeader header;
    SignatureChunk signature;
    ValueChunk value;
    for (int32_t records = 0; records < 100000; ++records) {
        decoder.ReadChunkHeader(stream, header);
        if (header.tag == kChunkEndOfFile)
            return;
        ChunkDecoder::CheckLength(stream, header, CapOf(header.tag));
        switch (header.tag) {
        case kChunkSignature:
            decoder.ReadSignature(stream, signature);
            break;
        case kChunkFlags:
            decoder.ReadFlags(stream, value);
            break;
        case kChunkFileType:
            decoder.ReadFileType(stream, value);
            break;
        case kChunkRevision:
            decoder.ReadRevision(stream, value);
            break;
        default: {
            // A payload the walk keeps: allocated only after the check.
            std::vector<uint8_t> payload(header.length);
            if (!payload.empty())
                stream.ReadFully(payload.data(), static_cast<int32_t>(payload.size()));
            break;
        }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    BufferedMemoryReader memory;
    memory.SetBuffer(data, static_cast<uint32_t>(size));
    DataInputStream stream(&memory);
    try {
        Walk(stream);
    } catch (const CIOException&) {
    }
    return 0;
}
