#pragma once
// The interpreter of animation track chunk files: reads the stored keys
// into the track's key curve (working the ease percentages back from the
// stored control values) and writes the curve's keys back.
#include "Core/PluginQVA/QVADecoder.h"
#include "Core/PluginQVA/QVAEncoder.h"
#include "Core/QVChunk/QVInterpreter.h"

#include <memory>

class CAnimationTrackAdapter;

class QVAInterpreter final : public QVInterpreter {
public:
    QVAInterpreter();
    // Keeps no services: every kind is ignored.
    HRESULT Initialize(int32_t, void*) override { return S_OK; }
    HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl,
                 CComponentAdapter* adapter, Progress* progress) override;
    HRESULT Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter,
                  Progress* progress) override;

    static std::unique_ptr<TrackRecord> MakeTrackRecord(CKeyCurve* curve);

private:
    HRESULT ReadRecords(InputStream& input, CAnimationTrackAdapter& adapter);
    // True when the block ended with the end of the file.
    bool ReadTrack(InputStream& input, CAnimationTrackAdapter& adapter);

    QVADecoder decoder_;
    QVAEncoder encoder_;
};
