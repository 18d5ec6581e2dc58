/*
 * Writes chunk records as a header followed by its payload, the counterpart of ChunkDecoder. Each
 * record's header goes through the virtual WriteChunkHeader, so an override there changes the
 * framing of them all. Nothing is buffered or patched afterwards, so lengths must be right before
 * a record is written.
 */
#include "Core/QVChunk/ChunkEncoder.h"

#include "IO/OutputStream.h"

HRESULT ChunkEncoder::WriteChunkHeader(OutputStream& stream, const ChunkHeader& header)
{
    stream.WriteShort(static_cast<int16_t>(header.tag));
    stream.WriteInt(static_cast<int32_t>(header.length));
    return S_OK;
}

HRESULT ChunkEncoder::WriteSignatureChunk(OutputStream& stream, const SignatureChunk& chunk)
{
    // The length is taken from the record, not measured from the text: five characters need a
    // length of 10.
    WriteChunkHeader(stream, ChunkHeader{chunk.tag, chunk.length});
    for (int32_t i = 0; i < chunk.text.GetLength(); ++i)
        stream.WriteWideChar(chunk.text.GetText()[i]);
    return S_OK;
}

HRESULT ChunkEncoder::WriteValueChunk(OutputStream& stream, const ValueChunk& chunk)
{
    // The payload is four bytes whatever the length says, so it must stay 4.
    WriteChunkHeader(stream, ChunkHeader{chunk.tag, chunk.length});
    stream.WriteInt(static_cast<int32_t>(chunk.value));
    return S_OK;
}

HRESULT ChunkEncoder::WriteFlagsChunk(OutputStream& stream, const ValueChunk& chunk)
{
    return WriteValueChunk(stream, chunk);
}

HRESULT ChunkEncoder::WriteFileTypeChunk(OutputStream& stream, const ValueChunk& chunk)
{
    return WriteValueChunk(stream, chunk);
}

HRESULT ChunkEncoder::WriteRevisionChunk(OutputStream& stream, const ValueChunk& chunk)
{
    return WriteValueChunk(stream, chunk);
}

HRESULT ChunkEncoder::WriteFileHeader(OutputStream& stream, const ChunkFileHeader& header)
{
    // With default lengths and text this comes to 16 + 3 * 10 = 46 bytes.
    WriteSignatureChunk(stream, header.signature);
    WriteFlagsChunk(stream, header.flags);
    WriteFileTypeChunk(stream, header.fileType);
    WriteRevisionChunk(stream, header.revision);
    return S_OK;
}

HRESULT ChunkEncoder::WriteEndChunk(OutputStream& stream)
{
    return WriteChunkHeader(stream, ChunkHeader{kChunkEndOfFile, 0});
}
