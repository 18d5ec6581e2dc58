#pragma once
// The interpreter of sound chunk files: the sound's bytes (a complete sound
// file image), stored as they are, or zlib-compressed PCM that reading turns
// into a WAVE image; a third encoding is read and dropped.
#include "Core/QVChunk/ChunkDecoder.h"
#include "Core/QVChunk/ChunkEncoder.h"
#include "Core/QVChunk/QVInterpreter.h"

class CSoundAdapter;

class QVSInterpreter final : public QVInterpreter {
public:
    static constexpr uint16_t kTagEncoding = 8000;
    static constexpr uint32_t kEncodingCompressedPcm = 1;
    static constexpr uint32_t kEncodingDropped = 2;
    static constexpr uint32_t kEncodingSoundBytes = 3;

    QVSInterpreter();
    HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl,
                 CComponentAdapter* adapter, Progress* progress) override;
    HRESULT Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter,
                  Progress* progress) override;

private:
    void ReadHeader(InputStream& input);
    // The next record's header; another tag raises the code.
    ChunkHeader ReadRecordHeader(InputStream& input, uint16_t tag, HRESULT code, int32_t line);
    void ReadCompressedPcm(InputStream& input, CSoundAdapter& adapter);
    void ReadDropped(InputStream& input);
    void ReadSoundBytes(InputStream& input, CSoundAdapter& adapter);
    void WriteSoundBytes(OutputStream& output, CSoundAdapter& adapter);

    ChunkDecoder decoder_;
    ChunkEncoder encoder_;
};
