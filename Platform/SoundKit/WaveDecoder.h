#pragma once
// PCM frames from a RIFF/WAVE file whose layout the WAVE parser vouched for.
#include "Platform/SoundKit/AudioDecoder.h"
#include "Platform/SoundKit/KitFile.h"
#include "Platform/SoundKit/WaveParser.h"

#include <memory>
#include <string>
#include <vector>

namespace SoundKit {

class WaveDecoder : public AudioDecoder {
public:
    // Null when the file is no WAVE file the parser accepts; whyNot says why.
    static std::unique_ptr<WaveDecoder> Open(KitFile& file, std::string& whyNot);

    int32_t SampleRate() const override;
    int64_t LengthFrames() const override;
    size_t Decode(float* out, size_t maxFrames) override;
    bool SeekFrame(int64_t frame) override;

private:
    WaveDecoder(KitFile& file, const WaveLayout& layout);
    float Sample(const unsigned char* at) const;

    KitFile& file_;
    WaveLayout layout_;
    int64_t frame_ = 0;
    bool positioned_ = false;
    std::vector<unsigned char> bytes_;
};

} // namespace SoundKit
