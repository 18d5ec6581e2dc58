/*
 * Writes an animation track as a fixed sequence of chunks: file header, track start, word,
 * optional key list, float, end of track and end chunk. Tags and lengths mostly come from the
 * record and are not computed here, so whoever fills or edits a record must keep its lengths in
 * step with its contents. The payload order mirrors what QVADecoder reads.
 */
#include "Core/PluginQVA/QVAEncoder.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/PluginQVA/QVAErrors.h"
#include "IO/OutputStream.h"

namespace {
constexpr char16_t kQVAEncoderSource[] = u"Core\\PluginQVA\\QVAEncoder";
} // namespace

HRESULT QVAEncoder::WriteTrack(OutputStream& stream, const TrackRecord& record)
{
    try {
        WriteFileHeader(stream, record.header);
        WriteTrackStart(stream, record);
        WriteTrackWord(stream, record.word);
        // Without a key list the whole chunk is left out, not written with a count of zero.
        if (record.keys)
            WriteKeys(stream, *record.keys);
        WriteTrackFloat(stream, record);
        WriteTrackEnd(stream);
        WriteEndChunk(stream);
    } catch (...) {
        // Replaces whatever was thrown with the encoder's error. Bytes already written are not
        // taken back, so the output is incomplete after a failure.
        ThrowQVException(kQVAEncoderSource, __LINE__, QVAError::kEncoder);
    }
    return S_OK;
}

HRESULT QVAEncoder::WriteTrackStart(OutputStream& stream, const TrackRecord& record)
{
    return WriteChunkHeader(stream, record.start);
}

HRESULT QVAEncoder::WriteTrackWord(OutputStream& stream, const ValueChunk& chunk)
{
    WriteChunkHeader(stream, ChunkHeader{chunk.tag, chunk.length});
    // The cast keeps the 32 bits as they are; ReadTrackWord casts them back.
    stream.WriteInt(static_cast<int32_t>(chunk.value));
    return S_OK;
}

HRESULT QVAEncoder::WriteKeys(OutputStream& stream, const KeyList& list)
{
    // The stored length is written unchanged; adding or removing keys does not update it.
    WriteChunkHeader(stream, ChunkHeader{list.tag, list.length});
    stream.WriteInt(static_cast<int32_t>(list.keys.size()));
    for (const KeyRecord& record : list.keys) {
        if (record.tag == kTagValueKey)
            WriteValueKey(stream, record);
        else if (record.tag == kTagBezierKey)
            WriteBezierKey(stream, record);
    }
    return S_OK;
}

HRESULT QVAEncoder::WriteTrackFloat(OutputStream& stream, const TrackRecord& record)
{
    WriteChunkHeader(stream, record.floatHeader);
    stream.WriteFloat(record.floatValue);
    return S_OK;
}

HRESULT QVAEncoder::WriteTrackEnd(OutputStream& stream)
{
    // The end marker has no payload, hence length 0.
    return WriteChunkHeader(stream, ChunkHeader{kChunkEndOfTrack, 0});
}

HRESULT QVAEncoder::WriteValueKey(OutputStream& stream, const KeyRecord& record)
{
    WriteChunkHeader(stream, ChunkHeader{record.tag, record.length});
    if (!record.values.empty()) {
        // Time before value, as ReadValues expects them.
        stream.WriteInt(record.time);
        stream.WriteFloat(record.values[0]);
    }
    return S_OK;
}

HRESULT QVAEncoder::WriteBezierKey(OutputStream& stream, const KeyRecord& record)
{
    WriteChunkHeader(stream, ChunkHeader{record.tag, record.length});
    // The three values are read by index, so a shorter list must not get into the loop. They go
    // out as value, out-control and the next key's in-control; further values are not written.
    if (record.values.size() >= 3) {
        stream.WriteInt(record.time);
        for (size_t i = 0; i < 3; ++i)
            stream.WriteFloat(record.values[i]);
    }
    return S_OK;
}
