#pragma once
// Reads the records shared by the chunk formats. A short read passes as
// CIOException; every operation answers 0. Record lengths come from the
// file, so CheckLength bounds each one before a reader allocates for it.
#include "Common/Code/HResult.h"
#include "Core/QVChunk/ChunkRecords.h"

class InputStream;

class ChunkDecoder {
public:
    virtual ~ChunkDecoder() = default;
    virtual HRESULT ReadChunkHeader(InputStream& stream, ChunkHeader& header);
    // Reads as many characters as the signature has; the record's length
    // is not consulted.
    virtual HRESULT ReadSignature(InputStream& stream, SignatureChunk& chunk);
    virtual HRESULT ReadFlags(InputStream& stream, ValueChunk& chunk);
    virtual HRESULT ReadFileType(InputStream& stream, ValueChunk& chunk);
    virtual HRESULT ReadRevision(InputStream& stream, ValueChunk& chunk);
    // Reads and drops up to `length` bytes in small pieces; data that ends
    // early is not an error.
    virtual HRESULT SkipChunk(InputStream& stream, uint32_t length);

    // Raises CIOException when the record announces more than `cap` bytes
    // or more than the stream still holds (when it can tell).
    static void CheckLength(InputStream& stream, const ChunkHeader& header, uint32_t cap);
    // The bytes left in the stream; -1 when its source cannot tell.
    static int64_t RemainingBytes(InputStream& stream);
};
