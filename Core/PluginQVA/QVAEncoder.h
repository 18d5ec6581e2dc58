#pragma once
// Writes an animation track file: the header, the track block with its key
// list, and the end record.
#include "Core/PluginQVA/TrackKeys.h"
#include "Core/QVChunk/ChunkEncoder.h"

#include <memory>

struct TrackRecord {
    ChunkFileHeader header;
    ChunkHeader start{kTagTrackStart, 0};
    ValueChunk word{kTagTrackWord, 4, 0};
    std::unique_ptr<KeyList> keys;
    ChunkHeader floatHeader{kTagTrackFloat, 4};
    float floatValue = 0.0f;
};

class QVAEncoder : public ChunkEncoder {
public:
    // Any failure while writing raises 0x80044819.
    virtual HRESULT WriteTrack(OutputStream& stream, const TrackRecord& record);
    virtual HRESULT WriteTrackStart(OutputStream& stream, const TrackRecord& record);
    virtual HRESULT WriteTrackWord(OutputStream& stream, const ValueChunk& chunk);
    virtual HRESULT WriteKeys(OutputStream& stream, const KeyList& list);
    virtual HRESULT WriteTrackFloat(OutputStream& stream, const TrackRecord& record);
    virtual HRESULT WriteTrackEnd(OutputStream& stream);
    virtual HRESULT WriteValueKey(OutputStream& stream, const KeyRecord& record);
    virtual HRESULT WriteBezierKey(OutputStream& stream, const KeyRecord& record);
};
