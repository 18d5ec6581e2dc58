/*
 * Lets libvorbisfile read a KitFile through callbacks and turns its separate channel planes into
 * stereo frames. Open checks the format before a decoder exists, then hands it the Handle, which
 * the decoder releases at its end. The KitFile is only borrowed, so it must outlive the decoder.
 */
#include "Platform/SoundKit/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace SoundKit {
namespace {

constexpr int kMaxHolesInARow = 1000;

// Counts whole items, as fread does; a partial item at the end is rounded off.
size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    return static_cast<KitFile*>(source)->Read(buffer, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<KitFile*>(source);
    switch (whence) {
    case SEEK_SET:
        return file->SeekTo(offset) ? 0 : -1;
    case SEEK_CUR:
        return file->SeekBy(offset) ? 0 : -1;
    case SEEK_END:
        return file->SeekFromEnd(offset) ? 0 : -1;
    default:
        return -1;
    }
}

long TellCallback(void* source)
{
    return static_cast<long>(static_cast<KitFile*>(source)->Tell());
}

} // namespace

// ov_clear runs only for a file that ov_open_callbacks accepted, including one whose format Open
// then refuses.
struct VorbisDecoder::Handle {
    OggVorbis_File file{};
    bool open = false;
    ~Handle()
    {
        if (open)
            ov_clear(&file);
    }
};

std::unique_ptr<VorbisDecoder> VorbisDecoder::Open(KitFile& file, std::string& whyNot)
{
    // The kit file closes itself: vorbisfile gets no close callback.
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    auto handle = std::make_unique<Handle>();
    if (ov_open_callbacks(&file, &handle->file, nullptr, 0, callbacks) != 0) {
        whyNot = "not a Vorbis stream";
        return nullptr;
    }
    handle->open = true;
    const vorbis_info* info = ov_info(&handle->file, -1);
    // The upper bound also keeps the rate within int32_t for the cast in the constructor.
    if (!info || info->channels < 1 || info->rate < 1 || info->rate > 384000) {
        whyNot = "Vorbis stream format out of range";
        return nullptr;
    }
    return std::unique_ptr<VorbisDecoder>(new VorbisDecoder(std::move(handle)));
}

VorbisDecoder::VorbisDecoder(std::unique_ptr<Handle> handle) : handle_(std::move(handle))
{
    rate_ = static_cast<int32_t>(ov_info(&handle_->file, -1)->rate);
    // Without seeking the total is unknown and length_ stays at -1.
    if (ov_seekable(&handle_->file)) {
        const ogg_int64_t total = ov_pcm_total(&handle_->file, -1);
        length_ = total < 0 ? -1 : total;
    }
}

VorbisDecoder::~VorbisDecoder() = default;

int32_t VorbisDecoder::SampleRate() const
{
    return rate_;
}

int64_t VorbisDecoder::LengthFrames() const
{
    return length_;
}

size_t VorbisDecoder::Decode(float* out, size_t maxFrames)
{
    const int ask = static_cast<int>(std::min<size_t>(maxFrames, 1 << 20));
    // Hostile data may be nothing but holes: give up after a bounded run.
    for (int holes = 0; holes < kMaxHolesInARow; ++holes) {
        float** planes = nullptr;
        int section = 0;
        const long frames = ov_read_float(&handle_->file, &planes, ask, &section);
        if (frames == OV_HOLE)
            continue; // a gap in the data: decoding goes on after it
        if (frames < 0)
            throw std::runtime_error("Vorbis data cannot be decoded");
        // A chained stream can change its channel count from one section to the next, so it is
        // looked up after each read.
        const vorbis_info* info = ov_info(&handle_->file, section);
        const int channels = info ? info->channels : 0;
        if (frames > 0 && channels < 1)
            throw std::runtime_error("Vorbis section without channels");
        float samples[2];
        for (long frame = 0; frame < frames; ++frame) {
            samples[0] = planes[0][frame];
            // Mono goes to both sides; channels past the second are left out.
            samples[1] = channels > 1 ? planes[1][frame] : samples[0];
            StoreStereo(out, static_cast<size_t>(frame), samples, 2);
        }
        // At the end of the sound frames is 0: nothing is stored, and the 0 tells the caller.
        return static_cast<size_t>(frames);
    }
    throw std::runtime_error("Vorbis data is all gaps");
}

bool VorbisDecoder::SeekFrame(int64_t frame)
{
    if (!ov_seekable(&handle_->file))
        return false;
    // A known length caps the target, so a jump past the end lands on the end instead of failing.
    if (length_ >= 0 && frame >= length_)
        frame = length_;
    return ov_pcm_seek(&handle_->file, frame < 0 ? 0 : frame) == 0;
}

} // namespace SoundKit
