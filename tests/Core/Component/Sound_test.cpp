// Sounds played through their player's sound output (the kit's null output
// stepped by hand): instances, play states, loops and the mixed result.
#include "Core/Component/Sound.h"

#include "Core/Component/FrameContext.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/SoundPublishable.h"
#include "Platform/SoundKit/SoundStreamIds.h"
#include "samples/GeneratedAudio.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingAuthorNotices.h"
#include "tests/support/TestSoundOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Default number of frames mixed for one level reading, shorter than the looping sounds of
// kTestMixRate frames.
constexpr size_t kFrames = 2000;

SoundPublishable& SoundData(CSound& sound)
{
    return dynamic_cast<SoundPublishable&>(*sound.GetPublishable());
}

class ThreadedSoundComponentTest : public ::testing::Test {
protected:
    // Makes a sound whose wave holds one constant level, so a peak in the mix can be predicted
    // from it. The default 16384 is half of the 16-bit full scale of 32768, about 0.5 in the mix,
    // hence the checks for more than 0.3. Its length in seconds is frames divided by kTestMixRate.
    std::unique_ptr<CSound> NewSound(size_t frames, bool loop, int16_t level = 16384)
    {
        auto sound = MakeComponent<CSound>(kTypeSound);
        const std::vector<uint8_t> wave = WaveFile(ConstantSound(kTestMixRate, 1, frames, level, level));
        sound->SetSoundData(wave.data(), static_cast<int32_t>(wave.size()));
        sound->SetLoop(loop);
        return sound;
    }
    // Runs one update of the sound's tree with a fresh context. Tests call it between changing a
    // sound and mixing, so that the change has reached the output before the level is read.
    void Frame(CSound& sound)
    {
        FrameContext frame;
        sound.UpdateTree(frame);
    }
    // The level mixed over the next frames (left side).
    double Level(size_t frames = kFrames)
    {
        const MixedFrames mixed = MixFrames(frames);
        return mixed.Peak(0, 0, mixed.Frames());
    }

    // Belongs to the fixture, so it exists before the test body makes a sound and goes after the
    // body's local sounds have been destroyed.
    ScopedTestSoundOutput output_;
};

TEST_F(ThreadedSoundComponentTest, ActivationStartsARunningSoundAndItsStatesReachTheMix)
{
    auto sound = NewSound(kTestMixRate, true);
    sound->SetActivated(true);
    // Activation alone makes the instance; no frame has been run yet. The assertion stops the test
    // here, as the level checks mean nothing without an instance.
    ASSERT_EQ(sound->GetInstanceCount(), 1u);
    Frame(*sound);
    EXPECT_GT(Level(), 0.3);
    sound->Pause();
    Frame(*sound);
    EXPECT_EQ(Level(), 0.0);
    // A paused sound is silent but keeps its instance, whereas Stop followed by a frame leaves
    // none.
    EXPECT_EQ(sound->GetInstanceCount(), 1u);
    sound->Play();
    Frame(*sound);
    EXPECT_GT(Level(), 0.3);
    sound->Stop();
    Frame(*sound);
    EXPECT_EQ(sound->GetInstanceCount(), 0u);
    EXPECT_EQ(Level(), 0.0);
}

TEST_F(ThreadedSoundComponentTest, VolumeAndBalanceFollowEveryFrame)
{
    auto sound = NewSound(kTestMixRate, true);
    sound->SetActivated(true);
    Frame(*sound);
    // Later peaks are compared with this one, so the bounds do not depend on the absolute gain of
    // the mix.
    const double full = Level();
    sound->SetVolume(50.0f);
    sound->SetBalance(100.0f);
    Frame(*sound);
    const MixedFrames mixed = MixFrames(kFrames);
    // Balance 100 moves the sound to the right: the left side must drop below 5 percent of the
    // first peak, while the right keeps more than 30 percent of it even at half volume.
    EXPECT_LT(mixed.Peak(0, 0, kFrames), 0.05 * full);
    EXPECT_GT(mixed.Peak(1, 0, kFrames), 0.3 * full);
}

TEST_F(ThreadedSoundComponentTest, ASoundThatDoesNotLoopEndsAndIsClosedWhileALoopGoesOn)
{
    auto once = NewSound(1000, false);
    auto looping = NewSound(1000, true, 8192);
    once->SetActivated(true);
    looping->SetActivated(true);
    Frame(*once);
    Frame(*looping);
    const MixedFrames mixed = MixFrames(5000);
    // The sound played once is 1000 frames long and has ended well before frame 4000. The loop's
    // level is 8192 of 32768, so 0.25 lies between the two bounds; with the other sound's 0.5
    // added it would pass the upper one.
    EXPECT_GT(mixed.Peak(0, 4000, 5000), 0.2);
    EXPECT_LT(mixed.Peak(0, 4000, 5000), 0.3) << "only the loop is left";
    Frame(*once);
    Frame(*looping);
    EXPECT_EQ(once->GetInstanceCount(), 0u);
    EXPECT_EQ(looping->GetInstanceCount(), 1u);
}

TEST_F(ThreadedSoundComponentTest, APolyphonicSoundPlaysUpToTenInstancesAnOtherOne)
{
    auto poly = NewSound(kTestMixRate, true);
    poly->SetType(CSound::kPolyphonicType);
    auto mono = NewSound(kTestMixRate, true);
    poly->SetActivated(true);
    mono->SetActivated(true);
    // Activation has already started one instance of each, so every sound is asked for thirteen in
    // all. The polyphonic one must stop at its limit and the other must stay at one.
    for (int i = 0; i < 12; ++i) {
        poly->Play();
        mono->Play();
    }
    EXPECT_EQ(poly->GetInstanceCount(), CSound::kMaxPolyphonicInstances);
    EXPECT_EQ(mono->GetInstanceCount(), 1u);
}

// Bytes the output does not take for a sound are told once, naming the
// sound, however often it is played; a playable sound tells nothing.
TEST_F(ThreadedSoundComponentTest, ASoundWhoseBytesAreNoSoundIsToldOnceByName)
{
    const RecordingAuthorNotices notices;
    // Made and activated while notices are being recorded, so any notice it caused would break the
    // exact match of the list at the end.
    auto playable = NewSound(kFrames, false);
    playable->SetActivated(true);
    auto text = MakeComponent<CSound>(kTypeSound);
    text->SetName(u"Chime");
    const std::string notes = "These are notes, not a recording.";
    text->SetSoundData(reinterpret_cast<const uint8_t*>(notes.data()), static_cast<int32_t>(notes.size()));
    // With this type each Play asks for a further instance, so activation and the three plays give
    // the notice several chances to be repeated.
    text->SetType(CSound::kPolyphonicType);
    text->SetActivated(true);
    for (int i = 0; i < 3; ++i)
        text->Play();
    EXPECT_EQ(notices.Texts(),
              std::vector<std::string>{"The sound Chime cannot be played: sound format not recognised."});
}

TEST_F(ThreadedSoundComponentTest, InstanceIdsAreHeldFromTheProcessAllocatorAndGivenBack)
{
    auto first = NewSound(kTestMixRate, true);
    auto second = NewSound(kTestMixRate, true);
    first->SetActivated(true);
    second->SetActivated(true);
    const std::vector<int32_t> firstIds = first->GetInstanceIds();
    const std::vector<int32_t> secondIds = second->GetInstanceIds();
    ASSERT_EQ(firstIds.size(), 1u);
    ASSERT_EQ(secondIds.size(), 1u);
    EXPECT_NE(firstIds[0], secondIds[0]);
    EXPECT_TRUE(SoundStreamIds::Instance().IsHeld(firstIds[0]));
    // The id is given back by deactivation itself: no frame is run before the check below.
    first->SetActivated(false);
    EXPECT_FALSE(SoundStreamIds::Instance().IsHeld(firstIds[0]));
}

TEST_F(ThreadedSoundComponentTest, PresentationPauseHoldsTheSoundAndResumeRestoresItsState)
{
    auto sound = NewSound(kTestMixRate, true);
    sound->SetActivated(true);
    Frame(*sound);
    sound->PauseTree();
    Frame(*sound);
    EXPECT_EQ(Level(), 0.0);
    sound->ResumeTree();
    Frame(*sound);
    EXPECT_GT(Level(), 0.3);
}

TEST_F(ThreadedSoundComponentTest, ASoundThatDoesNotRunWaitsStoppedForPlay)
{
    auto sound = NewSound(kTestMixRate, true);
    // GetRun returns a reference, so this writes straight into the sound's data. It has to come
    // before activation, which would otherwise start the sound.
    dynamic_cast<SoundPublishable*>(sound->GetPublishable())->GetRun() = false;
    sound->SetActivated(true);
    EXPECT_EQ(sound->GetInstanceCount(), 0u);
    EXPECT_EQ(sound->GetPlayState(), CSound::kStopped);
    sound->Play();
    Frame(*sound);
    EXPECT_GT(Level(), 0.3);
}

TEST_F(ThreadedSoundComponentTest, InAnAuthoringHostActivationStartsNothing)
{
    SetClientModeFlag(true);
    auto sound = NewSound(kTestMixRate, true);
    sound->SetActivated(true);
    // The flag does not belong to the sound and would outlive this test, leaving later ones in
    // authoring mode, so it is lowered before the test ends.
    SetClientModeFlag(false);
    EXPECT_EQ(sound->GetInstanceCount(), 0u);
}

// A file stores a duration beside the bytes, which its writer may not have
// measured: loading its values keeps the length measured of the bytes, in
// the sound and in every copy sharing them, until the bytes change.
TEST_F(ThreadedSoundComponentTest, TheMeasuredLengthOutlastsAStoredDurationUntilTheBytesChange)
{
    // Two and a half times the mix rate in frames makes 2.5 seconds, clearly different from the
    // stored 9.
    auto sound = NewSound(kTestMixRate * 5 / 2, false);
    SoundPublishable stored;
    stored.SetDuration(9.0f);
    stored.SetVolume(30.0f);
    sound->LoadPublishable(stored);
    EXPECT_FLOAT_EQ(SoundData(*sound).GetDuration(), 9.0f) << "nothing measured yet";

    sound->ComputeDuration();
    auto copy = MakeComponent<CSound>(kTypeSound);
    // Copied after the measuring, so the copy has the measured length without computing it. In
    // both sounds the stored 9 is then passed over, while the stored volume of 30 is taken, which
    // shows that the rest of the values still load.
    copy->CopyFrom(sound.get());
    for (CSound* each : {sound.get(), copy.get()}) {
        each->LoadPublishable(stored);
        EXPECT_FLOAT_EQ(SoundData(*each).GetDuration(), 2.5f);
        EXPECT_FLOAT_EQ(each->GetVolume(), 30.0f);
    }

    const std::vector<uint8_t> other = WaveFile(ConstantSound(kTestMixRate, 1, kTestMixRate, 100, 100));
    sound->SetSoundData(other.data(), static_cast<int32_t>(other.size()));
    // The copy's own methods were not used to change the bytes; it loses the measured length
    // because it shares them, and the stored 9 counts again. Once the first sound has measured the
    // new wave, the copy reports its 1 second too.
    copy->LoadPublishable(stored);
    EXPECT_FLOAT_EQ(SoundData(*copy).GetDuration(), 9.0f);
    sound->ComputeDuration();
    copy->LoadPublishable(stored);
    EXPECT_FLOAT_EQ(SoundData(*copy).GetDuration(), 1.0f);
}

TEST(SoundComponent, VolumeAndBalanceOutsideTheirRangesAreRefused)
{
    auto sound = MakeComponent<CSound>(kTypeSound);
    constexpr HRESULT kOutOfRange = MakeHResult(0x80045687u);
    EXPECT_TRUE(RaisesQVException([&] { sound->SetVolume(100.5f); }, kOutOfRange, u"Core\\Component\\Sound"));
    EXPECT_TRUE(RaisesQVException([&] { sound->SetBalance(-100.5f); }, kOutOfRange, u"Core\\Component\\Sound"));
    // The limit itself is inside the range; just half a unit beyond it was refused above.
    EXPECT_NO_THROW(sound->SetBalance(-100.0f));
    EXPECT_FLOAT_EQ(sound->GetBalance(), -100.0f);
}

TEST(SoundComponent, CopiesShareTheSoundsBytes)
{
    auto sound = MakeComponent<CSound>(kTypeSound);
    const uint8_t bytes[] = {1, 2, 3};
    sound->SetSoundData(bytes, 3);
    sound->SetVolume(40.0f);
    auto copy = MakeComponent<CSound>(kTypeSound);
    copy->CopyFrom(sound.get());
    EXPECT_EQ(copy->GetBuffer(), sound->GetBuffer());
    EXPECT_FLOAT_EQ(copy->GetVolume(), 40.0f);
}

} // namespace
