#pragma once
// MPEG audio (layers 1-3) through libmpg123, reading the kit file.
#include "Platform/SoundKit/AudioDecoder.h"
#include "Platform/SoundKit/KitFile.h"

#include <memory>
#include <string>
#include <vector>

namespace SoundKit {

// Whether the first bytes start an MPEG audio stream: an ID3v2 tag or a
// valid frame header.
bool LooksLikeMpegAudio(const unsigned char* head, size_t count);

class MpegDecoder : public AudioDecoder {
public:
    // Null when no MPEG audio frame is found; whyNot says why.
    static std::unique_ptr<MpegDecoder> Open(KitFile& file, std::string& whyNot);
    ~MpegDecoder() override;

    int32_t SampleRate() const override;
    int64_t LengthFrames() const override;
    size_t Decode(float* out, size_t maxFrames) override;
    bool SeekFrame(int64_t frame) override;

private:
    struct Handle;
    // Scans for the exact length only when the file knows its size.
    MpegDecoder(std::unique_ptr<Handle> handle, bool scan);
    void ReadFormat();

    std::unique_ptr<Handle> handle_;
    int32_t rate_ = 0;
    int32_t channels_ = 0;
    int64_t length_ = -1;
    std::vector<int16_t> samples_;
};

} // namespace SoundKit
