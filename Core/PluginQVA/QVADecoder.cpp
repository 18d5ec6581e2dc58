/*
 * Reads the payloads of track chunks from a stream; headers of the word, key list and float chunks
 * must already have been read. ReadKeys does the main work: it takes a count, then reads a header
 * and a payload for each record, choosing the reader by tag. Stream failures inside ReadKeys are
 * turned into one error.
 */
#include "Core/PluginQVA/QVADecoder.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/PluginQVA/QVAErrors.h"
#include "IO/InputStream.h"

namespace {
constexpr char16_t kQVADecoderSource[] = u"Core\\PluginQVA\\QVADecoder";

// Reads the time and then `count` floats, the layout shared by both key kinds.
void ReadValues(InputStream& stream, KeyRecord& record, int count)
{
    stream.ReadInt(&record.time);
    record.values.resize(static_cast<size_t>(count));
    for (float& value : record.values)
        stream.ReadFloat(&value);
}
} // namespace

HRESULT QVADecoder::ReadTrackWord(InputStream& stream, ValueChunk& chunk)
{
    int32_t value = 0;
    stream.ReadInt(&value);
    chunk.value = static_cast<uint32_t>(value);
    return S_OK;
}

HRESULT QVADecoder::ReadKeys(InputStream& stream, KeyList& list)
{
    try {
        int32_t count = 0;
        // The loop takes the count as unsigned, so -1 means 4294967295 records and reading goes on
        // until the data ends.
        stream.ReadInt(&count);
        // Every record is read from the stream before the next is kept,
        // so a false count runs into the end of the data, not out of memory.
        for (uint32_t i = 0; i < static_cast<uint32_t>(count); ++i) {
            ChunkHeader header;
            if (ReadChunkHeader(stream, header) != S_OK)
                ThrowQVException(kQVADecoderSource, __LINE__, QVAError::kKeys);
            KeyRecord record;
            if (header.tag == kTagValueKey) {
                ReadValueKey(stream, record);
            } else if (header.tag == kTagBezierKey) {
                ReadBezierKey(stream, record);
            } else {
                if (SkipChunk(stream, header.length) != S_OK)
                    ThrowQVException(kQVADecoderSource, __LINE__, QVAError::kKeys);
                // A skipped record still uses up one of the count: 5 records with one unknown tag
                // leave 4 keys.
                continue;
            }
            // The length from the file is kept because QVAEncoder writes it back as it stands.
            record.length = header.length;
            list.keys.push_back(std::move(record));
        }
    } catch (...) {
        // Also catches the exceptions thrown above, so each failure leaves with this line number.
        // Keys appended before it stay in the list.
        ThrowQVException(kQVADecoderSource, __LINE__, QVAError::kKeys);
    }
    return S_OK;
}

HRESULT QVADecoder::ReadTrackFloat(InputStream& stream, float& value)
{
    stream.ReadFloat(&value);
    return S_OK;
}

HRESULT QVADecoder::ReadValueKey(InputStream& stream, KeyRecord& record)
{
    ReadValues(stream, record, 1);
    record.tag = kTagValueKey;
    return S_OK;
}

HRESULT QVADecoder::ReadBezierKey(InputStream& stream, KeyRecord& record)
{
    ReadValues(stream, record, 3);
    record.tag = kTagBezierKey;
    return S_OK;
}
