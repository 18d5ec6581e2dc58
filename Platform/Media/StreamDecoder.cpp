/*
 * Wraps one FFmpeg decoder in a send and receive cycle: packets go in through Send, and Receive is
 * called until it returns null. Errors on either side feed one counter, which a decoded frame
 * resets, so scattered damage is passed over and an unbroken run of it raises. After a drain the
 * decoder takes nothing more until Flush.
 */
#include "Platform/Media/StreamDecoder.h"

#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaLimits.h"

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace Media {

StreamDecoder::StreamDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        ThrowMediaError("no decoder for the media's codec");
    context_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    // The destructor does not run when a constructor throws, so each failure path frees both by
    // hand; both free calls accept null.
    if (!context_ || !frame_) {
        avcodec_free_context(&context_);
        av_frame_free(&frame_);
        ThrowMediaError("out of memory");
    }
    int result = avcodec_parameters_to_context(context_, stream->codecpar);
    if (result >= 0) {
        context_->pkt_timebase = stream->time_base;
        // Caps the picture area at 4096 x 4096 = 16777216 pixels before the decoder allocates; a
        // long thin picture can still pass.
        context_->max_pixels = int64_t{kMaxVideoSide} * kMaxVideoSide;
        context_->thread_count = 1;
        result = avcodec_open2(context_, codec, nullptr);
    }
    if (result < 0) {
        avcodec_free_context(&context_);
        av_frame_free(&frame_);
        ThrowMediaError("the media's decoder does not open", result);
    }
    timeBase_ = av_q2d(stream->time_base);
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // A rate of 30000/1001 gives 1001/30000, about 0.0334 seconds a frame; without a usable rate
    // it stays 0.
    if (rate.num > 0 && rate.den > 0)
        frameSeconds_ = av_q2d(av_inv_q(rate));
}

StreamDecoder::~StreamDecoder()
{
    avcodec_free_context(&context_);
    av_frame_free(&frame_);
}

void StreamDecoder::CountError(int code)
{
    // Running out of memory is no fault of the packet, so it raises at once; other errors raise at
    // the 65th in a row.
    if (code == AVERROR(ENOMEM))
        ThrowMediaError("the media does not decode", code);
    if (++errorsInRow_ > kMaxConsecutiveDecodeErrors)
        ThrowMediaError("the media does not decode", code);
}

void StreamDecoder::Send(const AVPacket* packet)
{
    if (drained_)
        return;
    const int result = avcodec_send_packet(context_, packet);
    if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_EOF)
        CountError(result);
}

const AVFrame* StreamDecoder::Receive()
{
    for (;;) {
        av_frame_unref(frame_);
        const int result = avcodec_receive_frame(context_, frame_);
        if (result == AVERROR(EAGAIN))
            return nullptr;
        if (result == AVERROR_EOF) {
            drained_ = true;
            return nullptr;
        }
        if (result < 0) {
            // Trying again cannot loop for ever, because CountError raises once the run is too
            // long.
            CountError(result);
            continue;
        }
        errorsInRow_ = 0;
        return frame_;
    }
}

void StreamDecoder::Flush()
{
    avcodec_flush_buffers(context_);
    av_frame_unref(frame_);
    drained_ = false;
}

double StreamDecoder::SecondsOf(const AVFrame* frame, double mediaStartSeconds) const
{
    int64_t timestamp = frame->best_effort_timestamp;
    if (timestamp == AV_NOPTS_VALUE)
        timestamp = frame->pts;
    if (timestamp == AV_NOPTS_VALUE)
        return 0.0;
    // With a time base of 1/90000, timestamp 180000 is 2.0 seconds; a media start of 0.5 makes it
    // 1.5.
    return static_cast<double>(timestamp) * timeBase_ - mediaStartSeconds;
}

} // namespace Media
