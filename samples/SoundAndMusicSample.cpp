#include "Core/Component/Layer.h"
#include "Core/PluginQVS/WaveImage.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleScenes.h"

#include <cmath>
#include <numbers>

namespace {
// A second of a quiet 440 Hz tone, 16-bit mono at 22.05 kHz.
std::vector<uint8_t> ToneFile()
{
    constexpr uint32_t kRate = 22050;
    std::vector<uint8_t> pcm;
    pcm.reserve(2 * kRate);
    for (uint32_t i = 0; i < kRate; ++i) {
        const double phase = 2.0 * std::numbers::pi * 440.0 * i / kRate;
        const auto sample = static_cast<int16_t>(std::lround(0.25 * 32767.0 * std::sin(phase)));
        pcm.push_back(static_cast<uint8_t>(sample & 0xFF));
        pcm.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    return MakeWaveImage(PcmFormat{1, kRate, 16}, pcm.data(), static_cast<uint32_t>(pcm.size()));
}
} // namespace

void BuildSoundAndMusic(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Sound and music", 320, 240, Color(0.25f, 0.10f, 0.25f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 150.0f, -450.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddDirectionalLight(layer, u"Sun", Vector3(30.0f, -20.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f));
    builder.AddPrimitive(layer, u"Speaker", PrimitiveKind::Box, 1, Color(0.90f, 0.80f, 0.30f, 1.0f),
                         Vector3(0.0f, 0.0f, 0.0f));
    builder.AddSound(layer, u"Tone", ToneFile());
    // Served next to the presentation; without it the music reports a media
    // error and the rest plays on.
    builder.AddMusic(layer, u"Tune", u"music.mp3", true);
    builder.Stage(layer);
}
