/*
 * Feeds a KitFile to libmpg123 through read and seek callbacks and hands out the 16-bit samples as
 * stereo floats. Open sets up a library handle, limits it to one sample encoding and demands a
 * first frame before a decoder object exists. The constructor then records the format and, where
 * it may scan, the exact length. Decode pulls samples through a reused buffer, follows a change of
 * channel count and throws on a change of rate. The KitFile is borrowed by pointer, so it must
 * stay alive as long as the decoder is used.
 */
#include "Platform/SoundKit/MpegDecoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace SoundKit {
namespace {

// Counts attempts within one Decode call, not over the whole stream.
constexpr int kMaxFormatChangesInARow = 16;

mpg123_ssize_t ReadCallback(void* source, void* buffer, size_t count)
{
    return static_cast<mpg123_ssize_t>(static_cast<KitFile*>(source)->Read(buffer, count));
}

off_t SeekCallback(void* source, off_t offset, int whence)
{
    auto* file = static_cast<KitFile*>(source);
    bool moved = false;
    switch (whence) {
    case SEEK_SET:
        moved = file->SeekTo(offset);
        break;
    case SEEK_CUR:
        moved = file->SeekBy(offset);
        break;
    case SEEK_END:
        moved = file->SeekFromEnd(offset);
        break;
    default:
        break;
    }
    // The library expects the new absolute position, as from lseek, and -1 on failure; an unknown
    // whence ends here as -1 too.
    return moved ? static_cast<off_t>(file->Tell()) : -1;
}

void InitialiseLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

bool LooksLikeMpegAudio(const unsigned char* head, size_t count)
{
    if (count >= 3 && std::memcmp(head, "ID3", 3) == 0)
        return true;
    // A frame header starts with eleven set bits: the whole first byte and the top three of the
    // second.
    if (count < 4 || head[0] != 0xFF || (head[1] & 0xE0) != 0xE0)
        return false;
    // The bytes FF FB 90 give version 3, layer 1, bitrate 9 and rate 0, and pass. The values
    // refused below are reserved or invalid in a header, which weeds out data that merely begins
    // with the sync bits.
    const int version = (head[1] >> 3) & 3;
    const int layer = (head[1] >> 1) & 3;
    const int bitrate = head[2] >> 4;
    const int rate = (head[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

// Owns the library handle, so the early returns in Open and a throw from the constructor both
// release it.
struct MpegDecoder::Handle {
    mpg123_handle* decoder = nullptr;
    ~Handle()
    {
        if (decoder) {
            mpg123_close(decoder);
            mpg123_delete(decoder);
        }
    }
};

std::unique_ptr<MpegDecoder> MpegDecoder::Open(KitFile& file, std::string& whyNot)
{
    InitialiseLibraryOnce();
    auto handle = std::make_unique<Handle>();
    int error = MPG123_OK;
    handle->decoder = mpg123_new(nullptr, &error);
    if (!handle->decoder) {
        whyNot = "MPEG audio decoder unavailable";
        return nullptr;
    }
    mpg123_handle* decoder = handle->decoder;
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // One output encoding for every rate the library offers.
    mpg123_format_none(decoder);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The callbacks must be in place before the handle is opened, which passes the file to them as
    // their source. The null cleanup function leaves closing the file to its owner.
    if (mpg123_replace_reader_handle(decoder, ReadCallback, SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(decoder, &file) != MPG123_OK) {
        whyNot = "MPEG audio stream cannot be opened";
        return nullptr;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Asking for the format makes the library read up to the first frame. Failing here yields a
    // null result with a reason, whereas ReadFormat would throw.
    if (mpg123_getformat(decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1) {
        whyNot = "no MPEG audio frame found";
        return nullptr;
    }
    // A file still arriving cannot tell its size: a scan would wait for all
    // of it, on the thread that opens the stream.
    return std::unique_ptr<MpegDecoder>(new MpegDecoder(std::move(handle), file.Size() >= 0));
}

MpegDecoder::MpegDecoder(std::unique_ptr<Handle> handle, bool scan) : handle_(std::move(handle))
{
    ReadFormat();
    // The length is exact only after a scan of every frame header, which
    // needs a file that can seek back.
    if (scan && mpg123_scan(handle_->decoder) == MPG123_OK) {
        // A failed scan or a negative answer leaves the length at -1, meaning unknown.
        const off_t frames = mpg123_length(handle_->decoder);
        length_ = frames < 0 ? -1 : static_cast<int64_t>(frames);
    }
}

MpegDecoder::~MpegDecoder() = default;

// Runs at construction and after each format change. It throws before storing anything, and its
// limit of two channels is what keeps the buffers in Decode large enough.
void MpegDecoder::ReadFormat()
{
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_->decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels < 1 ||
        channels > 2)
        throw std::runtime_error("MPEG audio format out of range");
    rate_ = static_cast<int32_t>(rate);
    channels_ = channels;
}

int32_t MpegDecoder::SampleRate() const
{
    return rate_;
}

int64_t MpegDecoder::LengthFrames() const
{
    return length_;
}

size_t MpegDecoder::Decode(float* out, size_t maxFrames)
{
    // A format change answers without samples; hostile data cannot make
    // that go on for ever.
    for (int attempt = 0; attempt < kMaxFormatChangesInARow; ++attempt) {
        // Sized for stereo whatever the stream has, so a switch from mono needs no other buffer.
        // For 1024 frames it holds 4096 bytes, of which a mono read asks for 2048.
        samples_.resize(maxFrames * 2);
        size_t bytes = 0;
        const int result = mpg123_read(handle_->decoder, reinterpret_cast<unsigned char*>(samples_.data()),
                                       maxFrames * 2 * static_cast<size_t>(channels_), &bytes);
        if (result == MPG123_NEW_FORMAT) {
            const int32_t rateBefore = rate_;
            ReadFormat();
            if (rate_ != rateBefore)
                throw std::runtime_error("MPEG audio changes its rate mid-stream");
        } else if (result != MPG123_OK && result != MPG123_DONE) {
            throw std::runtime_error(std::string("MPEG audio cannot be decoded: ") + mpg123_plain_strerror(result));
        }
        // Uses the channel count as ReadFormat may just have updated it: 4096 bytes are 1024
        // stereo frames or 2048 mono ones.
        const size_t frames = bytes / (2 * static_cast<size_t>(channels_));
        float samples[2];
        for (size_t frame = 0; frame < frames; ++frame) {
            for (int channel = 0; channel < channels_; ++channel)
                samples[channel] = samples_[frame * channels_ + channel] / 32768.0f;
            StoreStereo(out, frame, samples, channels_);
        }
        // Only a format change without samples is tried again; zero frames with any other result
        // go back to the caller.
        if (frames > 0 || result != MPG123_NEW_FORMAT)
            return frames;
    }
    throw std::runtime_error("MPEG audio keeps changing its format");
}

bool MpegDecoder::SeekFrame(int64_t frame)
{
    // With a length of 1000, frame 5000 becomes 1000 and frame -5 becomes 0; with an unknown
    // length only the lower bound applies.
    if (length_ >= 0)
        frame = std::min(frame, length_);
    return mpg123_seek(handle_->decoder, static_cast<off_t>(std::max<int64_t>(frame, 0)), SEEK_SET) >= 0;
}

} // namespace SoundKit
