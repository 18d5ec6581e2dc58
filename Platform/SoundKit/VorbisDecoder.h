#pragma once
// Ogg Vorbis through libvorbisfile, reading the kit file.
#include "Platform/SoundKit/AudioDecoder.h"
#include "Platform/SoundKit/KitFile.h"

#include <memory>
#include <string>

namespace SoundKit {

class VorbisDecoder : public AudioDecoder {
public:
    // Null when the data is no Vorbis stream; whyNot says why.
    static std::unique_ptr<VorbisDecoder> Open(KitFile& file, std::string& whyNot);
    ~VorbisDecoder() override;

    int32_t SampleRate() const override;
    int64_t LengthFrames() const override;
    size_t Decode(float* out, size_t maxFrames) override;
    bool SeekFrame(int64_t frame) override;

private:
    struct Handle;
    explicit VorbisDecoder(std::unique_ptr<Handle> handle);

    std::unique_ptr<Handle> handle_;
    int32_t rate_ = 0;
    int64_t length_ = -1;
};

} // namespace SoundKit
