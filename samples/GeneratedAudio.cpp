/*
 * Computes 16-bit test signals and encodes them into byte vectors in memory, without touching the
 * disk. The signal makers fill a PcmSound frame by frame with the channels interleaved, and the
 * three writers rely on that layout. WaveFile lays out its header by hand, while VorbisFile and
 * Mp3File take an encoder library through set-up, feeding, flushing and clean-up in a fixed order.
 * The PutLe functions overwrite fields in bytes that already exist.
 */
#include "samples/GeneratedAudio.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// Shifting takes the lowest byte first whatever the host's byte order: 44100 (0xAC44) with count 4
// gives 44 AC 00 00. The count must not exceed 4, the width of the value.
void AppendLe(std::vector<uint8_t>& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters and no terminator, so a shorter tag needs padding, as in "fmt "
// with its space.
void AppendText(std::vector<uint8_t>& bytes, const char* text)
{
    bytes.insert(bytes.end(), text, text + 4);
}

// The page points into libogg's own buffers, which later calls on the stream reuse, so its bytes
// are copied out at once.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

PcmSound ConstantSound(int32_t rate, int32_t channels, size_t frames, int16_t left, int16_t right)
{
    PcmSound sound{rate, channels, {}};
    for (size_t frame = 0; frame < frames; ++frame) {
        sound.samples.push_back(left);
        if (channels > 1)
            sound.samples.push_back(right);
    }
    return sound;
}

PcmSound SineSound(int32_t rate, int32_t channels, size_t frames, double hertz, double amplitude)
{
    PcmSound sound{rate, channels, {}};
    for (size_t frame = 0; frame < frames; ++frame) {
        // The phase comes from the frame number instead of a running sum, so rounding errors don't
        // build up. Amplitude 1 peaks at 32767, which still fits in 16 bits.
        const double value = amplitude * std::sin(2 * std::numbers::pi * hertz * static_cast<double>(frame) / rate);
        for (int32_t channel = 0; channel < channels; ++channel)
            sound.samples.push_back(static_cast<int16_t>(std::lround(value * 32767)));
    }
    return sound;
}

PcmSound RampSound(int32_t rate, int32_t channels, size_t frames)
{
    PcmSound sound{rate, channels, {}};
    for (size_t frame = 0; frame < frames; ++frame) {
        // The wrap keeps the value within int16_t. At 44100 Hz the ramp starts again after about
        // 0.74 seconds, so a sample tells its position only within that span.
        for (int32_t channel = 0; channel < channels; ++channel)
            sound.samples.push_back(static_cast<int16_t>(frame % 32768));
    }
    return sound;
}

std::vector<uint8_t> WaveFile(const PcmSound& sound)
{
    const auto dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    const auto blockAlign = static_cast<uint32_t>(sound.channels * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(WaveFileOffsets::kData + dataBytes);
    AppendText(bytes, "RIFF");
    // The RIFF length leaves out its own first eight bytes: the 44-byte header less 8 is 36. A
    // hundred stereo frames make 400 data bytes, a length of 436 and a file of 444 bytes.
    AppendLe(bytes, 36 + dataBytes, 4);
    AppendText(bytes, "WAVE");
    AppendText(bytes, "fmt ");
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. Their order and widths
    // must stay in step with WaveFileOffsets.
    AppendLe(bytes, 16, 4);
    AppendLe(bytes, 1, 2);
    AppendLe(bytes, static_cast<uint32_t>(sound.channels), 2);
    AppendLe(bytes, static_cast<uint32_t>(sound.rate), 4);
    // Bytes per second: 44100 Hz stereo has 4 bytes a frame, so 176400.
    AppendLe(bytes, static_cast<uint32_t>(sound.rate) * blockAlign, 4);
    AppendLe(bytes, blockAlign, 2);
    AppendLe(bytes, 16, 2);
    AppendText(bytes, "data");
    AppendLe(bytes, dataBytes, 4);
    for (int16_t sample : sound.samples)
        AppendLe(bytes, static_cast<uint16_t>(sample), 2);
    return bytes;
}

std::vector<uint8_t> VorbisFile(const PcmSound& sound, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, sound.channels, sound.rate, quality) != 0)
        throw std::runtime_error("vorbis encoder refused the format");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing forces the header packets out even if the page isn't full, because Vorbis audio has
    // to begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Moves whatever the encoder has ready into out. Input doesn't map one to one to blocks, so
    // each stage loops until it has nothing more to give. The pageout call yields pages once
    // enough data has gathered; the remainder waits in the stream for the final flush.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    AppendPage(out, page);
            }
        }
    };
    constexpr size_t kPiece = 1024;
    const size_t frames = sound.Frames();
    for (size_t start = 0; start < frames; start += kPiece) {
        const size_t count = std::min(kPiece, frames - start);
        // The library owns these planes, one per channel, and learns how much of them was filled
        // from vorbis_analysis_wrote. Dividing by 32768 maps the lowest sample, -32768, to exactly
        // -1.
        float** planes = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (size_t frame = 0; frame < count; ++frame) {
            for (int32_t channel = 0; channel < sound.channels; ++channel)
                planes[channel][frame] = sound.samples[(start + frame) * sound.channels + channel] / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // A count of zero marks the end of the input; the drain after it collects the last blocks.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // The encoder state refers to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> Mp3File(const PcmSound& sound, int32_t kilobitsPerSecond)
{
    lame_global_flags* lame = lame_init();
    if (!lame)
        throw std::runtime_error("LAME did not start");
    lame_set_in_samplerate(lame, sound.rate);
    // Setting the output rate as well stops LAME from choosing another one and resampling.
    lame_set_out_samplerate(lame, sound.rate);
    lame_set_num_channels(lame, sound.channels);
    lame_set_mode(lame, sound.channels == 1 ? MONO : STEREO);
    lame_set_brate(lame, kilobitsPerSecond);
    lame_set_quality(lame, 5);
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("LAME refused the format");
    }
    const auto frames = static_cast<int>(sound.Frames());
    // LAME's documented worst case for one encode call is 1.25 bytes a sample plus 7200. The
    // further 16384 leaves room for the flush, which writes into the same vector. For 44100 frames
    // this makes 78709 bytes.
    std::vector<uint8_t> out(static_cast<size_t>(1.25 * frames + 7200 + 16384));
    std::vector<int16_t> left, right;
    for (int frame = 0; frame < frames; ++frame) {
        left.push_back(sound.samples[static_cast<size_t>(frame * sound.channels)]);
        // Picks the frame's last channel: for stereo frame 3 the indexes are 6 and 7, while for
        // mono both sides read the same sample.
        right.push_back(sound.samples[static_cast<size_t>(frame * sound.channels + sound.channels - 1)]);
    }
    int written = lame_encode_buffer(lame, left.data(), sound.channels > 1 ? right.data() : nullptr, frames,
                                     out.data(), static_cast<int>(out.size()));
    if (written < 0) {
        lame_close(lame);
        throw std::runtime_error("LAME failed to encode");
    }
    const int flushed = lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
    out.resize(static_cast<size_t>(written + std::max(flushed, 0)));
    // The first frame was a place holder for the tag, now complete.
    unsigned char tag[2880];
    // Has to come after the flush, when the totals are final, and before lame_close, which frees
    // the encoder.
    const size_t tagBytes = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (tagBytes > 0 && tagBytes <= out.size())
        std::copy(tag, tag + tagBytes, out.begin());
    lame_close(lame);
    return out;
}

// Replaces bytes and never grows the vector; an offset past the end throws std::out_of_range.
void PutLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void PutLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}
