// Opens a container from memory under the media sources' caps and decodes
// a few of its pictures and audio frames.
#include "Platform/Media/AudioConverter.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/StreamDecoder.h"
#include "Platform/Media/VideoConverter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
}

namespace {

// The loop in DecodeSome stops when either budget is spent or no packet can be read.
constexpr int kPacketBudget = 64;
// Tested only between packets: a packet that yields several pictures has them all converted, so
// the count can end above 4.
constexpr int kPictureBudget = 4;

void DecodeSome(Media::MediaInput& input)
{
    std::unique_ptr<Media::StreamDecoder> video;
    std::unique_ptr<Media::StreamDecoder> audio;
    // A container may lack either stream. Its decoder then stays null, and the loop tests that
    // before it touches the stream's index.
    if (input.GetVideoStream())
        video = std::make_unique<Media::StreamDecoder>(input.GetVideoStream());
    if (input.GetAudioStream())
        audio = std::make_unique<Media::StreamDecoder>(input.GetAudioStream());
    Media::VideoConverter pictures;
    Media::AudioConverter sound(44100);
    Media::VideoFrame frame;
    std::vector<float> samples;
    // av_packet_free takes the address of the pointer, hence the lambda in place of the bare
    // function.
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    int converted = 0;
    // ReadPacket stands last in the condition, so no packet is read, and left unreleased, once a
    // budget is spent.
    for (int i = 0; i < kPacketBudget && converted < kPictureBudget && input.ReadPacket(packet.get()); ++i) {
        if (video && packet->stream_index == input.GetVideoStream()->index) {
            video->Send(packet.get());
            // One packet can give no frame or several, so the decoder is drained before the next
            // Send.
            while (const AVFrame* picture = video->Receive()) {
                pictures.Convert(picture, frame);
                ++converted;
            }
        } else if (audio && packet->stream_index == input.GetAudioStream()->index) {
            audio->Send(packet.get());
            while (const AVFrame* decoded = audio->Receive()) {
                samples.clear();
                sound.Convert(decoded, samples);
            }
        }
        // Releases the packet's data before the next read reuses the struct, also for packets of
        // streams that are not decoded.
        av_packet_unref(packet.get());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared before the input that is given it, so it outlives the input. Nothing here sets it.
    std::atomic<bool> stop{false};
    try {
        Media::MediaInput input(stop);
        input.OpenBytes(data, size);
        DecodeSome(input);
    } catch (const Media::MediaError&) {
    }
    return 0;
}
