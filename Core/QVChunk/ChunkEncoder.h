#pragma once
// Writes the records shared by the chunk formats. Stream failures pass as
// CIOException; every operation answers 0.
#include "Common/Code/HResult.h"
#include "Core/QVChunk/ChunkRecords.h"

class OutputStream;

class ChunkEncoder {
public:
    virtual ~ChunkEncoder() = default;
    virtual HRESULT WriteChunkHeader(OutputStream& stream, const ChunkHeader& header);
    // The text as UTF-16 characters, no terminator.
    virtual HRESULT WriteSignatureChunk(OutputStream& stream, const SignatureChunk& chunk);
    virtual HRESULT WriteFlagsChunk(OutputStream& stream, const ValueChunk& chunk);
    virtual HRESULT WriteFileTypeChunk(OutputStream& stream, const ValueChunk& chunk);
    virtual HRESULT WriteRevisionChunk(OutputStream& stream, const ValueChunk& chunk);
    virtual HRESULT WriteFileHeader(OutputStream& stream, const ChunkFileHeader& header);
    virtual HRESULT WriteEndChunk(OutputStream& stream);

private:
    HRESULT WriteValueChunk(OutputStream& stream, const ValueChunk& chunk);
};
