/*
 * Encodes computed pictures and an optional sine tone into an MP4 file. Write opens the container
 * and its encoders, writes the header, then alternates one picture with the audio that fits before
 * that picture's end, and finally flushes the encoders and writes the trailer. Encoded data
 * reaches the container through Drain, and FFmpeg failures become exceptions through Check. Output
 * and Encoder free their contexts on leaving scope, so a throw halfway cleans up too. The drawing
 * code and the grey conversions share VideoLevelOf, which ties a picture's brightness to its frame
 * number.
 */
#include "samples/GeneratedVideoClip.h"

#include "Common/Code/QVLog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

// FFmpeg reports failure as a negative number; zero and positive results pass.
void Check(int result, const char* what)
{
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Frames 0 to 63 give levels 40 to 229, inside the video range. Frame 65 reaches its top, 235.
int32_t VideoLevelOf(int32_t frame)
{
    return 40 + 3 * frame;
}

// Owns the codec context but not the stream, which belongs to the format context. A clip without
// sound leaves the audio one null, which avcodec_free_context accepts.
struct Encoder {
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    ~Encoder() { avcodec_free_context(&context); }
};

struct Output {
    AVFormatContext* context = nullptr;
    ~Output()
    {
        // The context is null if its allocation failed. The file handle is closed here because
        // avformat_free_context doesn't do it.
        if (context && !(context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// Sends one frame and writes out each packet the encoder then has ready. A null frame starts the
// flush, after which the loop ends on AVERROR_EOF instead of EAGAIN, which just asks for more
// input.
void Drain(Output& output, Encoder& encoder, AVFrame* frame)
{
    Check(avcodec_send_frame(encoder.context, frame), "send frame");
    AVPacket* packet = av_packet_alloc();
    for (;;) {
        const int result = avcodec_receive_packet(encoder.context, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            break;
        Check(result, "receive packet");
        // Without it the last picture has no length and the index leaves it out.
        if (packet->duration == 0 && encoder.context->codec_type == AVMEDIA_TYPE_VIDEO)
            packet->duration = 1;
        // The muxer may change the stream's time base when it writes the header, so times are
        // converted here. With a stream base of 1/12800, picture 1 at 1/25 becomes 512.
        av_packet_rescale_ts(packet, encoder.context->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        // This call takes over the packet's data and leaves the packet blank, so it can be filled
        // again on the next round.
        const int written = av_interleaved_write_frame(output.context, packet);
        if (written < 0) {
            av_packet_free(&packet);
            Check(written, "write packet");
        }
    }
    av_packet_free(&packet);
}

void AddVideo(Output& output, Encoder& video, const GeneratedVideoClip& clip)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        throw std::runtime_error("no MPEG-4 encoder");
    video.stream = avformat_new_stream(output.context, nullptr);
    video.context = avcodec_alloc_context3(codec);
    video.context->width = clip.width;
    video.context->height = clip.height;
    video.context->time_base = AVRational{1, GeneratedVideoClip::kFramesPerSecond};
    video.context->framerate = AVRational{GeneratedVideoClip::kFramesPerSecond, 1};
    video.context->gop_size = GeneratedVideoClip::kKeyFrameInterval;
    // Without B-frames the packets come out in display order.
    video.context->max_b_frames = 0;
    video.context->pix_fmt = AV_PIX_FMT_YUV420P;
    // Selects a fixed quantiser, here 2, in place of a target bit rate. FF_QP2LAMBDA converts it
    // to the units global_quality uses.
    video.context->flags |= AV_CODEC_FLAG_QSCALE;
    video.context->global_quality = FF_QP2LAMBDA * 2;
    // Such containers keep the codec's set-up data in the file header instead of the packets. The
    // flag must be set before the encoder is opened, and the parameters copied after, once that
    // data exists.
    if (output.context->oformat->flags & AVFMT_GLOBALHEADER)
        video.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(video.context, codec, nullptr), "open video encoder");
    Check(avcodec_parameters_from_context(video.stream->codecpar, video.context), "video parameters");
    video.stream->time_base = video.context->time_base;
}

void AddAudio(Output& output, Encoder& audio)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        throw std::runtime_error("no AAC encoder");
    audio.stream = avformat_new_stream(output.context, nullptr);
    audio.context = avcodec_alloc_context3(codec);
    audio.context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    audio.context->sample_rate = GeneratedVideoClip::kAudioRate;
    audio.context->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    audio.context->bit_rate = 128000;
    // One tick is one sample, so audio timestamps are plain sample counts.
    audio.context->time_base = AVRational{1, GeneratedVideoClip::kAudioRate};
    if (output.context->oformat->flags & AVFMT_GLOBALHEADER)
        audio.context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    Check(avcodec_open2(audio.context, codec, nullptr), "open audio encoder");
    Check(avcodec_parameters_from_context(audio.stream->codecpar, audio.context), "audio parameters");
    audio.stream->time_base = audio.context->time_base;
}

void DrawPicture(AVFrame* picture, int32_t n, int32_t width, int32_t height)
{
    // The encoder may still hold a reference to the last picture; this gives the frame its own
    // buffer before it is redrawn.
    Check(av_frame_make_writable(picture), "writable picture");
    const int32_t barLeft = GeneratedVideoClip::BarLeft(n, width);
    for (int32_t y = 0; y < height; ++y) {
        // Rows are found by linesize, which can exceed the width because of alignment padding.
        uint8_t* row = picture->data[0] + static_cast<ptrdiff_t>(y) * picture->linesize[0];
        for (int32_t x = 0; x < width; ++x) {
            if (y >= height / 2)
                row[x] = static_cast<uint8_t>(VideoLevelOf(n));
            else
                row[x] = (x >= barLeft && x < barLeft + 16) ? 235 : 16;
        }
    }
    // The two colour planes have half the width and height in this format, and 128 is neutral, so
    // the picture is pure grey.
    for (int plane = 1; plane < 3; ++plane) {
        for (int32_t y = 0; y < height / 2; ++y)
            std::fill_n(picture->data[plane] + static_cast<ptrdiff_t>(y) * picture->linesize[plane], width / 2, 128);
    }
    picture->pts = n;
}

} // namespace

int32_t GeneratedVideoClip::BottomGrey(int32_t frame)
{
    // Stretches video range 16-235 to 0-255. Frame 0 has level 40: 24 x 255 / 219 is 27.9, so 28.
    return static_cast<int32_t>(std::lround((VideoLevelOf(frame) - 16) * 255.0 / 219.0));
}

int32_t GeneratedVideoClip::FrameForGrey(int32_t grey)
{
    // Searches frames 0 to 63, and a tie keeps the lower number. For grey 30, frame 0 gives 28 and
    // frame 1 gives 31, so the answer is 1.
    int32_t best = 0;
    for (int32_t n = 1; n < 64; ++n) {
        if (std::abs(BottomGrey(n) - grey) < std::abs(BottomGrey(best) - grey))
            best = n;
    }
    return best;
}

void GeneratedVideoClip::Write(const std::filesystem::path& path) const
{
    // The encoders' notes ("[aac @ 0x…] Qavg: …") are for whoever asked
    // for the engine's log; otherwise they would end up among the paths
    // the program prints.
    if (!HasQVLog2Interface())
        av_log_set_level(AV_LOG_QUIET);
    // Declared before the encoders so that it is destroyed after them.
    Output output;
    Check(avformat_alloc_output_context2(&output.context, nullptr, "mp4", path.c_str()), "output");
    Encoder video;
    Encoder audio;
    AddVideo(output, video, *this);
    if (withAudio)
        AddAudio(output, audio);
    Check(avio_open(&output.context->pb, path.c_str(), AVIO_FLAG_WRITE), "open output file");
    AVDictionary* options = nullptr;
    // With faststart the muxer moves the index to the front when the trailer is written. The
    // dictionary is freed before the result is checked, so a throw doesn't leak it.
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(output.context, &options);
    av_dict_free(&options);
    Check(header, "write header");

    std::unique_ptr<AVFrame, void (*)(AVFrame*)> picture(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    Check(av_frame_get_buffer(picture.get(), 0), "picture buffer");
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> sound(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    int64_t nextSample = 0;
    const int64_t totalSamples = int64_t{frameCount} * kAudioRate / kFramesPerSecond;
    if (withAudio) {
        sound->format = AV_SAMPLE_FMT_FLTP;
        sound->sample_rate = kAudioRate;
        sound->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        // The encoder sets frame_size when it is opened, and it takes blocks of that many samples.
        sound->nb_samples = audio.context->frame_size;
        Check(av_frame_get_buffer(sound.get(), 0), "sound buffer");
    }
    for (int32_t n = 0; n < frameCount; ++n) {
        DrawPicture(picture.get(), n, width, height);
        Drain(output, video, picture.get());
        // Audio up to the end of this picture.
        const int64_t until = int64_t{n + 1} * kAudioRate / kFramesPerSecond;
        // Whole blocks alone are sent. With blocks of 1024, picture 0 ends at sample 1764, so one
        // block goes out and the next waits. Fifty pictures span 88200 samples and get 86 blocks,
        // or 88064 samples.
        while (withAudio && nextSample + sound->nb_samples <= until && nextSample < totalSamples) {
            Check(av_frame_make_writable(sound.get()), "writable sound");
            auto* samples = reinterpret_cast<float*>(sound->data[0]);
            for (int i = 0; i < sound->nb_samples; ++i)
                samples[i] = static_cast<float>(
                    kToneAmplitude * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(nextSample + i) / kAudioRate));
            sound->pts = nextSample;
            nextSample += sound->nb_samples;
            Drain(output, audio, sound.get());
        }
    }
    // Encoders may hold back packets, so both are flushed before the trailer closes the file.
    Drain(output, video, nullptr);
    if (withAudio)
        Drain(output, audio, nullptr);
    Check(av_write_trailer(output.context), "write trailer");
}
