/*
 * Converts decoded frames to interleaved stereo floats with libswresample. Convert lets Configure
 * compare each non-empty frame with the format the resampler was built for and rebuild it only on
 * a change, so buffered samples carry over between like frames. Failures are raised as media
 * errors.
 */
#include "Platform/Media/AudioConverter.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaLimits.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace Media {

AudioConverter::AudioConverter(int32_t outputRate)
    : outputRate_(outputRate)
{
    if (outputRate < 1000 || outputRate > kMaxAudioRate)
        ThrowMediaError("the audio output rate is out of range");
}

AudioConverter::~AudioConverter()
{
    swr_free(&resampler_);
}

void AudioConverter::Reset()
{
    // Freeing also nulls the pointer, which alone forces Configure to build a new resampler for
    // the next frame.
    swr_free(&resampler_);
    inputRate_ = 0;
}

void AudioConverter::Configure(const AVFrame* audio)
{
    const int channels = audio->ch_layout.nb_channels;
    if (audio->sample_rate == inputRate_ && audio->format == inputFormat_ && channels == inputChannels_ && resampler_)
        return;
    if (channels < 1 || channels > kMaxAudioChannels)
        ThrowMediaError("the audio has an unsupported channel count");
    if (audio->sample_rate < 1 || audio->sample_rate > kMaxAudioRate)
        ThrowMediaError("the audio has an unsupported rate");
    if (!av_get_sample_fmt_name(static_cast<AVSampleFormat>(audio->format)))
        ThrowMediaError("the audio has an unknown sample layout");
    AVChannelLayout inputLayout{};
    // Without a usable channel order the default layout for the count is taken, such as stereo for
    // 2 channels.
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&inputLayout, &audio->ch_layout) < 0)
        av_channel_layout_default(&inputLayout, channels);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    swr_free(&resampler_);
    int result = swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, outputRate_, &inputLayout,
        static_cast<AVSampleFormat>(audio->format), audio->sample_rate, 0, nullptr);
    // The resampler holds its own copy of the layout, so this one can go before the result is
    // checked.
    av_channel_layout_uninit(&inputLayout);
    if (result >= 0)
        result = swr_init(resampler_);
    if (result < 0) {
        swr_free(&resampler_);
        ThrowMediaError("the audio cannot be resampled", result);
    }
    // Recorded only after success, so a failed setup is never taken for a match.
    inputRate_ = audio->sample_rate;
    inputFormat_ = audio->format;
    inputChannels_ = channels;
}

void AudioConverter::Convert(const AVFrame* audio, std::vector<float>& out)
{
    if (audio->nb_samples <= 0)
        return;
    Configure(audio);
    // An upper bound in frames, counting samples still buffered inside, not the exact output.
    const int capacity = swr_get_out_samples(resampler_, audio->nb_samples);
    if (capacity < 0)
        ThrowMediaError("the audio cannot be resampled", capacity);
    const size_t before = out.size();
    // Two floats per frame. With 100 floats present, a capacity of 600 grows the vector to 1300;
    // if 512 frames come out, the last resize trims it to 1124.
    out.resize(before + static_cast<size_t>(capacity) * 2);
    auto* target = reinterpret_cast<uint8_t*>(out.data() + before);
    const int converted = swr_convert(resampler_, &target, capacity,
        const_cast<const uint8_t**>(audio->extended_data), audio->nb_samples);
    if (converted < 0) {
        // Puts the vector back to its former length, so the caller sees no half-written audio.
        out.resize(before);
        ThrowMediaError("the audio cannot be resampled", converted);
    }
    out.resize(before + static_cast<size_t>(converted) * 2);
}

} // namespace Media
