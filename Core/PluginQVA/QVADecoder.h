#pragma once
// Reads the track block of an animation track file: the two unused words
// and the key list, whose records are value keys (time, value) or Bezier
// keys (time, value, out-control, next key's in-control).
#include "Core/PluginQVA/TrackKeys.h"
#include "Core/QVChunk/ChunkDecoder.h"

class QVADecoder : public ChunkDecoder {
public:
    virtual HRESULT ReadTrackWord(InputStream& stream, ValueChunk& chunk);
    // Appends the listed keys; records of other tags are skipped and count.
    // Any failure raises 0x8004481A.
    virtual HRESULT ReadKeys(InputStream& stream, KeyList& list);
    virtual HRESULT ReadTrackFloat(InputStream& stream, float& value);
    virtual HRESULT ReadValueKey(InputStream& stream, KeyRecord& record);
    virtual HRESULT ReadBezierKey(InputStream& stream, KeyRecord& record);
};
