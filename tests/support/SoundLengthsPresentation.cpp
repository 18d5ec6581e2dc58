/*
 * Describes a one-layer presentation with two constant sounds and a script that reports their
 * durations. WriteBuiltPresentation gets that description as a function, together with the same
 * size the set-up uses.
 */
#include "tests/support/SoundLengthsPresentation.h"

#include "Core/Component/Layer.h"
#include "samples/GeneratedAudio.h"
#include "samples/SampleBuilder.h"
#include "tests/support/BuiltPresentationFile.h"

namespace {

// Both durations are sample counts divided by this rate, so changing it changes the line the
// script gives: at 16000 the 20000 samples would last 1.25 s.
constexpr int32_t kRate = 8000;

void BuildSoundLengths(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Sound lengths", kSoundLengthsPresentationWidth, kSoundLengthsPresentationHeight,
                              Color(0.0f, 0.0f, 0.0f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddSound(layer, u"Long", WaveFile(ConstantSound(kRate, 1, 20000, 100, 100)));
    builder.AddSound(layer, u"Short", WaveFile(ConstantSound(kRate, 1, 4000, 100, 100)));
    // The script sets told before it reads the durations, so later updates return at once and the
    // line comes at most once.
    builder.AddBehavior(layer, u"Teller",
                        u"var told = false;\r\n"
                        u"function onUpdate() {\r\n"
                        u"  if (told) return;\r\n"
                        u"  told = true;\r\n"
                        u"  output(\"lengths \" + scene.Stage.Long.duration + \" \" + scene.Stage.Short.duration);\r\n"
                        u"}\r\n");
    builder.Stage(layer);
}

} // namespace

std::filesystem::path WriteSoundLengthsPresentation(const std::filesystem::path& folder)
{
    return WriteBuiltPresentation(folder, "sound-lengths.qx", BuildSoundLengths, kSoundLengthsPresentationWidth,
                                  kSoundLengthsPresentationHeight);
}
