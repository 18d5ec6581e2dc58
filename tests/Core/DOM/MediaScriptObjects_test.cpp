// Scripts driving real sound, music and video components: the sound and
// the music through the test player's null output, whose mix is read back,
// and the video through the media layer's real playback.
#include "Common/Code/Utf8.h"
#include "Core/Component/Music.h"
#include "Core/Component/Sound.h"
#include "Core/Component/Video.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/MediaScriptStage.h"
#include "tests/support/MediaTestClips.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Check = std::function<bool(MediaScriptStage&)>;
using Values = std::vector<std::pair<const char16_t*, std::string>>;

// The cases run in order on one stage, so a write in one would be seen by those after it. Results
// are compared as text, and the trace names the script that failed.
void ExpectValues(MediaScriptStage& stage, const Values& cases)
{
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(source));
        EXPECT_EQ(stage.Value(source), expected);
    }
}

// Widens char by char with no UTF-8 decoding, so the text must be plain ASCII.
std::u16string Ascii16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Makes a check to be run later against a stage. The expected values are captured by copy because
// the parameters are gone by then. Exact float comparison works as the tests use values such as 40
// and -30, which a float holds exactly.
Check BeepIs(float volume, float balance, bool loop)
{
    return [=](MediaScriptStage& stage) {
        CSound& beep = stage.Beep();
        return beep.GetVolume() == volume && beep.GetBalance() == balance && beep.GetLoop() == loop;
    };
}

// Pairs the play state with the instance count, so that a second play() which wrongly opened
// another voice is caught even though the state is still kPlaying.
Check BeepState(int32_t state, size_t instances)
{
    return [=](MediaScriptStage& stage) {
        return stage.Beep().GetPlayState() == state && stage.Beep().GetInstanceCount() == instances;
    };
}

// Reads the settings held by the music component, not what is heard. The levels in the mix are
// tested separately through MixShows.
Check TuneIs(float volume, float balance, bool loop)
{
    return [=](MediaScriptStage& stage) {
        CMusic& tune = stage.Tune();
        return tune.GetVolume() == volume && tune.GetBalance() == balance && tune.GetLoop() == loop;
    };
}

// A channel takes a new state from the sound system's threads:
// the mix is read until it shows it.
bool MixShows(const std::function<bool(const MixedFrames&)>& condition)
{
    // A new block of 2000 frames is mixed for each try, and one block that meets the condition is
    // enough. A condition that already held before the script ran therefore proves nothing about
    // the change.
    return WaitUntil([&] { return condition(MixFrames(2000)); });
}

// Side 0 is the left channel and side 1 the right; the peak is taken over the whole block.
double Peak(const MixedFrames& mixed, int side)
{
    return mixed.Peak(side, 0, mixed.Frames());
}

// Silence means exact zeros on both sides, so a voice that is merely very quiet or still fading
// does not pass.
bool Silent(const MixedFrames& mixed)
{
    return Peak(mixed, 0) == 0.0 && Peak(mixed, 1) == 0.0;
}

// These are the settings the stage starts with. Bad-argument cases use them to show that a refused
// call left volume, balance and loop as they were.
const Check kBeepAsStaged = BeepIs(100.0f, 0.0f, true);
const Check kTuneAsStaged = TuneIs(100.0f, 0.0f, true);

// ---------------------------------------------------------------- Sound

TEST(SoundScriptObjectTest, PropertiesReadTheSound)
{
    MediaScriptStage stage;
    // The duration is checked by type alone, so the table does not depend on the clip's length.
    // The last row pins the declared arity: none for play, one for seek.
    ExpectValues(stage, {
        {u"scene.Stage.Beep instanceof Sound", "true"},
        {u"var b = scene.Stage.Beep; b.volume + ' ' + b.balance + ' ' + b.loop", "100 0 true"},
        {u"typeof scene.Stage.Beep.duration", "number"},
        {u"scene.Stage.Beep.position instanceof Vector", "true"},
        {u"typeof scene.Stage.Beep.play + typeof scene.Stage.Beep.seek + typeof scene.Stage.Beep.windowToLocal",
         "functionfunctionfunction"},
        {u"typeof scene.Stage.Beep.models + ' ' + typeof scene.Stage.Beep.sounds", "object object"},
        {u"Sound.prototype.play.length + ' ' + Sound.prototype.seek.length", "0 1"},
    });
}

TEST(SoundScriptObjectTest, WritesAndCallsReachTheSound)
{
    // A case holds a program, the lines it must give and a check on the stage afterwards, with
    // nullptr where there is nothing more to check. Writing duration gives no error line; the
    // value simply does not become 9. A stopped sound is still expected to count one instance
    // here, whereas TheMixFollowsTheScript expects none after a stop and a frame.
    RunMediaProgramCases({
        {"var b = scene.Stage.Beep; b.volume = 40; b.balance = -30; b.loop = false;"
         "output(b.volume + ' ' + b.balance + ' ' + b.loop);",
         {"output: 40 -30 false"}, BeepIs(40.0f, -30.0f, false)},
        {"scene.Stage.Beep.pause();", {}, BeepState(CSound::kPaused, 1)},
        {"scene.Stage.Beep.stop();", {}, BeepState(CSound::kStopped, 1)},
        {"scene.Stage.Beep.stop(); scene.Stage.Beep.play();", {}, BeepState(CSound::kPlaying, 1)},
        {"scene.Stage.Beep.play(); scene.Stage.Beep.play();", {}, BeepState(CSound::kPlaying, 1)},
        {"scene.Stage.Beep.seek(0.25);", {}, BeepState(CSound::kPlaying, 1)},
        {"scene.Stage.Beep.duration = 9; output(scene.Stage.Beep.duration == 9);", {"output: false"}, nullptr},
        // A call on a value that carries no sound does nothing.
        {"scene.Stage.Beep.stop.call({});", {kGeneral}, BeepState(CSound::kPlaying, 1)},
        // The class's prototype is bound to no sound.
        {"Sound.prototype.stop();", {kGeneral}, BeepState(CSound::kPlaying, 1)},
        {"Sound.prototype.volume;", {kGeneral}, nullptr},
    });
}

TEST(SoundScriptObjectTest, BadArgumentsAreScriptErrorsAndLeaveTheSoundAlone)
{
    // A sound refuses finite values past its ends too: 101 and -0.5 for the volume, 100.5 for the
    // balance. Music differs, taking 150 and -150 and limiting them when played. Surplus arguments
    // are errors rather than ignored, even play(0).
    RunMediaProgramCases({
        {"scene.Stage.Beep.volume = 101;", {kInvalid}, kBeepAsStaged},
        {"scene.Stage.Beep.volume = -0.5;", {kInvalid}, kBeepAsStaged},
        {"scene.Stage.Beep.volume = NaN;", {kInvalid}, kBeepAsStaged},
        {"scene.Stage.Beep.volume = 'loud';", {kInvalid}, kBeepAsStaged},
        {"scene.Stage.Beep.balance = 100.5;", {kInvalid}, kBeepAsStaged},
        {"scene.Stage.Beep.balance = -Infinity;", {kInvalid}, kBeepAsStaged},
        {"scene.Stage.Beep.seek(NaN);", {kInvalid}, kBeepAsStaged},
        {"scene.Stage.Beep.seek(Infinity);", {kInvalid}, kBeepAsStaged},
        {"scene.Stage.Beep.seek();", {kCount}, kBeepAsStaged},
        {"scene.Stage.Beep.seek(1, 2);", {kCount}, kBeepAsStaged},
        {"scene.Stage.Beep.stop(1);", {kCount}, BeepState(CSound::kPlaying, 1)},
        {"scene.Stage.Beep.pause(1, 2);", {kCount}, BeepState(CSound::kPlaying, 1)},
        {"scene.Stage.Beep.play(0);", {kCount}, BeepState(CSound::kPlaying, 1)},
    });
}

TEST(SoundScriptObjectTest, APolyphonicSoundOpensAVoiceForEveryPlay)
{
    // Five plays give five instances for the polyphonic type and a single one for type 0, where a
    // repeated play reuses the voice.
    for (const auto& [type, voices] : {std::pair<int32_t, size_t>{CSound::kPolyphonicType, 5}, {0, 1}}) {
        SCOPED_TRACE(type);
        MediaScriptStage stage;
        stage.Beep().SetType(type);
        stage.Run("var b = scene.Stage.Beep; b.stop();");
        // The frame lets the stop take effect and the staged instance go. Otherwise it could be
        // counted along with the five plays below.
        stage.Frame();
        // No frame is run between these plays and the count, so the instances must already be open
        // when the script returns.
        EXPECT_EQ(stage.Run("for (var i = 0; i < 5; ++i) scene.Stage.Beep.play();"), Lines{});
        EXPECT_EQ(stage.Beep().GetInstanceCount(), voices);
    }
}

TEST(SoundScriptObjectTest, TheMixFollowsTheScript)
{
    MediaScriptStage stage;
    stage.Frame();
    // The left peak at volume 100 and balance 0 is the yardstick for the levels below, which are
    // fractions of it rather than fixed numbers. The assertion after it matters because fractions
    // of a silent mix would say nothing.
    const double full = stage.MixedPeak(0);
    ASSERT_GT(full, 0.3);

    stage.Run("scene.Stage.Beep.volume = 25;");
    stage.Frame();
    // The lower bound keeps plain silence from passing as a reduced volume. The exact gain for 25
    // is not pinned, only that it is clearly below full.
    EXPECT_TRUE(MixShows([&](const MixedFrames& mixed) { return Peak(mixed, 0) < 0.8 * full && Peak(mixed, 0) > 0.0; }));

    // The volume goes back to 100 together with the balance, since the right side could not be
    // expected to pass 0.8 of full at volume 25.
    stage.Run("scene.Stage.Beep.volume = 100; scene.Stage.Beep.balance = 100;");
    stage.Frame();
    EXPECT_TRUE(MixShows([&](const MixedFrames& mixed) {
        return Peak(mixed, 0) < 0.05 * full && Peak(mixed, 1) > 0.8 * full;
    }));

    // Centring the balance along with the pause matters for the next step, which measures the
    // resumed sound on the left, where a balance of 100 leaves almost nothing.
    stage.Run("scene.Stage.Beep.balance = 0; scene.Stage.Beep.pause();");
    stage.Frame();
    EXPECT_TRUE(MixShows(Silent));
    stage.Run("scene.Stage.Beep.play();");
    stage.Frame();
    EXPECT_TRUE(MixShows([&](const MixedFrames& mixed) { return Peak(mixed, 0) > 0.8 * full; }));
    stage.Run("scene.Stage.Beep.stop();");
    stage.Frame();
    EXPECT_TRUE(MixShows(Silent));
    // After the frame a stop has dropped the instance altogether, not merely silenced it.
    EXPECT_EQ(stage.Beep().GetInstanceCount(), 0u);
}

TEST(SoundScriptObjectTest, NewMakesASoundUnderTheParentGiven)
{
    MediaScriptStage stage;
    // The new sound is reachable by name under its parent as the very same script object, hence
    // the strict comparison. The length 2 counts the staged Beep and Fresh.
    EXPECT_EQ(stage.Run("var s = new Sound('Fresh', scene.Stage);"
                        "output(s.name + ' ' + (scene.Stage.Fresh === s) + ' ' + s.volume + ' ' +"
                        "       (s.parent === scene.Stage) + ' ' + scene.Stage.sounds.length);"),
              Lines{"output: Fresh true 100 true 2"});
    // Looks behind the script objects to check that a real asset with a sound component was made
    // in the stage.
    VAsset* fresh = stage.Find(u"Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(dynamic_cast<CSound*>(fresh->GetComponent()), nullptr);
    // The null check is needed before the comparison below: if both the parent and the lookup of
    // Stage gave null, they would compare equal and the test would pass.
    ASSERT_NE(fresh->GetAssetParent(), nullptr);
    EXPECT_EQ(fresh->GetAssetParent(), stage.Find(u"Stage"));
    // Already a child: attaching it again lists it once.
    EXPECT_EQ(stage.Run("scene.Stage.attach(scene.Stage.Fresh); output(scene.Stage.sounds.length);"),
              Lines{"output: 2"});
}

// ---------------------------------------------------------------- Music

TEST(MusicScriptObjectTest, PropertiesReadTheMusic)
{
    MediaScriptStage stage;
    // The music has to stream before the table is read, because it expects buffered to be true.
    ASSERT_TRUE(stage.TuneStreaming());
    // Music has no place in space, so position and windowToLocal are undefined. It can still hold
    // children through attach and lists sounds, but has no models list.
    ExpectValues(stage, {
        {u"scene.Stage.Tune instanceof Music", "true"},
        {u"var t = scene.Stage.Tune; t.volume + ' ' + t.balance + ' ' + t.loop", "100 0 true"},
        {u"scene.Stage.Tune.remoteSource", "tune.mp3"},
        {u"scene.Stage.Tune.buffered", "true"},
        {u"typeof scene.Stage.Tune.duration", "number"},
        {u"typeof scene.Stage.Tune.startBuffering + ' ' + typeof scene.Stage.Tune.attach", "function function"},
        {u"typeof scene.Stage.Tune.position + ' ' + typeof scene.Stage.Tune.windowToLocal", "undefined undefined"},
        {u"typeof scene.Stage.Tune.sounds + ' ' + typeof scene.Stage.Tune.models", "object undefined"},
    });
}

TEST(MusicScriptObjectTest, WritesAndCallsReachTheMusic)
{
    // Requests within one program collapse to the last one, so pause, stop, play ends up playing.
    // A seek without a stream must not open one either, which is why the stream id is checked. The
    // writes to buffered and duration give no error line, and the duration does not become 4.
    RunMediaProgramCases({
        {"var t = scene.Stage.Tune; t.volume = 30; t.balance = 70; t.loop = false;"
         "output(t.volume + ' ' + t.balance + ' ' + t.loop);",
         {"output: 30 70 false"}, TuneIs(30.0f, 70.0f, false)},
        // Only the last request before the update counts.
        {"scene.Stage.Tune.play(); scene.Stage.Tune.pause();", {},
         [](MediaScriptStage& stage) { return stage.Tune().GetPlayState() == CMusic::kPaused; }},
        {"scene.Stage.Tune.pause(); scene.Stage.Tune.stop(); scene.Stage.Tune.play();", {},
         [](MediaScriptStage& stage) { return stage.Tune().GetPlayState() == CMusic::kPlaying; }},
        // No stream is open yet: the seek does nothing.
        {"scene.Stage.Tune.seek(3);", {},
         [](MediaScriptStage& stage) { return stage.Tune().GetStreamId() == CMusic::kNoStream; }},
        {"scene.Stage.Tune.buffered = true; scene.Stage.Tune.duration = 4;"
         "output(scene.Stage.Tune.duration == 4);",
         {"output: false"}, nullptr},
    });
}

TEST(MusicScriptObjectTest, BadArgumentsAreScriptErrorsAndLeaveTheMusicAlone)
{
    // For volume and balance the refused values here are not finite; finite ones past the ends are
    // accepted, as a later test shows. The last row calls a music method on a sound: it must fail
    // on the receiver's class and leave the sound playing.
    RunMediaProgramCases({
        {"scene.Stage.Tune.volume = -Infinity;", {kInvalid}, kTuneAsStaged},
        {"scene.Stage.Tune.balance = NaN;", {kInvalid}, kTuneAsStaged},
        {"scene.Stage.Tune.seek('soon');", {kInvalid}, kTuneAsStaged},
        {"scene.Stage.Tune.seek();", {kCount}, kTuneAsStaged},
        {"scene.Stage.Tune.startBuffering(1);", {kCount}, kTuneAsStaged},
        {"scene.Stage.Tune.play(1);", {kCount}, kTuneAsStaged},
        {"Music.prototype.play();", {kGeneral}, kTuneAsStaged},
        {"scene.Stage.Tune.play.call(scene.Stage.Beep);", {kGeneral},
         [](MediaScriptStage& stage) { return stage.Beep().GetPlayState() == CSound::kPlaying; }},
    });
}

// The loudest sample on the left once the music streams with the sound
// stopped; 0 when it never streams.
double TuneAlonePeak(MediaScriptStage& stage)
{
    // The sound must be stopped first, or its signal would be mixed into the peak taken for the
    // music. A return of 0 makes the caller's ASSERT_GT fail, so a stream that never starts ends
    // the test there.
    stage.Run("scene.Stage.Beep.stop();");
    if (!stage.TuneStreaming())
        return 0.0;
    stage.Frame();
    return stage.MixedPeak(0);
}

// Both halves are needed: a quiet right side alone would also hold for silence, and a loud left
// side alone for a centred balance.
bool AllLeft(const MixedFrames& mixed, double full)
{
    return Peak(mixed, 0) > 0.8 * full && Peak(mixed, 1) < 0.05 * full;
}

TEST(MusicScriptObjectTest, TheMixFollowsTheScriptOnceTheMusicStreams)
{
    MediaScriptStage stage;
    const double full = TuneAlonePeak(stage);
    ASSERT_GT(full, 0.2);

    // Both requests come before the same frame, so the pause wins and nothing is heard from the
    // play.
    stage.Run("scene.Stage.Tune.play(); scene.Stage.Tune.pause();");
    stage.Frame();
    EXPECT_TRUE(MixShows(Silent));

    stage.Run("scene.Stage.Tune.balance = -100; scene.Stage.Tune.play();");
    stage.Frame();
    EXPECT_TRUE(MixShows([&](const MixedFrames& mixed) { return AllLeft(mixed, full); }));

    // The balance returns to the centre so that silence on both sides is down to the volume.
    stage.Run("scene.Stage.Tune.balance = 0; scene.Stage.Tune.volume = 0;");
    stage.Frame();
    EXPECT_TRUE(MixShows(Silent));
}

TEST(MusicScriptObjectTest, AVolumeAndBalancePastTheirEndsArePlayedAtTheEnds)
{
    MediaScriptStage stage;
    const double full = TuneAlonePeak(stage);
    ASSERT_GT(full, 0.2);
    // The loudest the music plays on the left: full volume, all the way left.
    stage.Run("scene.Stage.Tune.balance = -100;");
    stage.Frame();
    ASSERT_TRUE(MixShows([&](const MixedFrames& mixed) { return AllLeft(mixed, full); }));
    // Measured at volume 100 and balance -100, this is the level that settings beyond the ends
    // must reach but not pass.
    const double loudest = stage.MixedPeak(0);

    // Silence has to come first. The music already plays at the loudest level, so without this
    // step the check after the new settings would pass on the old sound.
    stage.Run("scene.Stage.Tune.volume = 0;");
    stage.Frame();
    ASSERT_TRUE(MixShows(Silent));
    // The script reads back exactly what it wrote, 150 and -150; the limit applies to what is
    // played, not to the stored properties.
    EXPECT_EQ(stage.Run("var t = scene.Stage.Tune; t.volume = 150; t.balance = -150; output(t.volume + ' ' + t.balance);"),
              Lines{"output: 150 -150"});
    stage.Frame();
    EXPECT_TRUE(MixShows([&](const MixedFrames& mixed) { return Peak(mixed, 0) > 0.9 * loudest; }));
    // MixShows has proved only that the level was reached. A further block is needed for the upper
    // bound, with 5 percent allowed for variation between blocks, and to show that the right side
    // stays quiet.
    const MixedFrames after = MixFrames(2000);
    EXPECT_LT(Peak(after, 0), 1.05 * loudest);
    EXPECT_LT(Peak(after, 1), 0.05 * full);
}

TEST(MusicScriptObjectTest, ANewRemoteSourceWaitsForStartBuffering)
{
    MediaScriptStage stage;
    // Without a running stream the comparison of ids below would hold trivially, with kNoStream on
    // both sides.
    ASSERT_TRUE(stage.TuneStreaming());
    const int32_t stream = stage.Tune().GetStreamId();
    EXPECT_EQ(stage.Run("scene.Stage.Tune.remoteSource = 'missing.mp3'; output(scene.Stage.Tune.remoteSource);"),
              Lines{"output: missing.mp3"});
    // Even after a frame the old stream must go on unchanged: writing the property only stores the
    // name.
    stage.Frame();
    EXPECT_EQ(stage.Tune().GetStreamId(), stream);
    EXPECT_TRUE(stage.Tune().IsBuffered());

    EXPECT_EQ(stage.Run("scene.Stage.Tune.startBuffering();"), Lines{});
    // The old stream is gone as soon as the script returns, before any frame. The failure to open
    // the missing file shows up over the frames that follow.
    EXPECT_EQ(stage.Tune().GetStreamId(), CMusic::kNoStream);
    EXPECT_TRUE(stage.FramesUntil([&] { return stage.Tune().HasError(); }));
    EXPECT_EQ(stage.Value(u"scene.Stage.Tune.buffered"), "false");
}

// ---------------------------------------------------------------- Video

// The stage's video, loaded and shown, with the commands of its load
// forgotten.
struct LoadedClip {
    // Googletest's ASSERT macros cannot be used in a constructor, so a failed load is reported
    // here but the test body still runs.
    LoadedClip()
    {
        stage.SettleClip();
        EXPECT_TRUE(stage.Clip().IsLoaded());
        // The picture reaches the video at a frame.
        stage.Frame();
        // Tests compare the whole command list with the calls they made themselves, so anything
        // recorded during loading would break the match.
        stage.playbacks.ClearCommands();
    }
    MediaScriptStage stage;
};

TEST(VideoScriptObjectTest, PropertiesReadTheVideoWithItsSizeCrossed)
{
    LoadedClip loaded;
    // The texture's sides are powers of two that hold the clip: 160 goes up to 256 and 120 to 128.
    // The script then sees them swapped, width 128 and height 256. Unlike the staged sound and
    // music, the clip does not loop at the start.
    ExpectValues(loaded.stage, {
        {u"scene.Stage.Box['Box paint'].Clip instanceof Video", "true"},
        // The picture's texture, 256 across and 128 up (the clip is 160 x 120), crossed.
        {u"scene.Stage.Box['Box paint'].Clip.width + ' x ' + scene.Stage.Box['Box paint'].Clip.height", "128 x 256"},
        {u"scene.Stage.Box['Box paint'].Clip.buffered", "true"},
        {u"var c = scene.Stage.Box['Box paint'].Clip; c.volume + ' ' + c.balance + ' ' + c.loop", "100 0 false"},
        {u"scene.Stage.Box['Box paint'].Clip.remoteSource.indexOf('file://')", "0"},
        {u"var c = scene.Stage.Box['Box paint'].Clip; c.visible + ' ' + c.scaleU + ' ' + c.repeatU + ' ' + c.mappingMode",
         "true 1 1 0"},
        {u"typeof scene.Stage.Box['Box paint'].Clip.seek + ' ' + typeof scene.Stage.Box['Box paint'].Clip.copy", "function function"},
        {u"typeof scene.Stage.Box['Box paint'].Clip.cameras + ' ' + typeof scene.Stage.Box['Box paint'].Clip.behaviors", "object object"},
    });
}

TEST(VideoScriptObjectTest, TransportCallsReachThePlayback)
{
    LoadedClip loaded;
    MediaScriptStage& stage = loaded.stage;
    // The four calls must arrive one by one and in order, not reduced to the last request as with
    // music.
    EXPECT_EQ(stage.Run("var c = scene.Stage.Box['Box paint'].Clip; c.pause(); c.seek(0.5); c.play(); c.stop();"), Lines{});
    // Commands reach the playback after the script returns, so the list is read once they have
    // settled.
    stage.SettleClip();
    EXPECT_EQ(stage.playbacks.Commands(), (std::vector<std::string>{"pause", "seek 0.5", "play", "stop"}));
    EXPECT_FALSE(stage.playbacks.IsPlaying());
    // Playing again after the stop shows that stopping does not close the playback.
    stage.Run("scene.Stage.Box['Box paint'].Clip.play();");
    stage.SettleClip();
    EXPECT_TRUE(stage.playbacks.IsPlaying());
}

TEST(VideoScriptObjectTest, SettingsReachTheAttributesAndThePlayback)
{
    LoadedClip loaded;
    MediaScriptStage& stage = loaded.stage;
    EXPECT_EQ(stage.Run("var c = scene.Stage.Box['Box paint'].Clip; c.balance = 50; c.volume = 40; c.loop = true;"
                        "output(c.balance + ' ' + c.volume + ' ' + c.loop);"),
              Lines{"output: 50 40 true"});
    // The playback counts in hundredths, so 50 becomes 5000. In the next script 12.345 is cut to
    // 1234 hundredths and reads back as 12.34, or 12340 after the rounding; 3e38 stops at the
    // largest 32-bit value, 2147483647, which reads back as 21474836.
    EXPECT_EQ(stage.playbacks.Balance(), 5000);
    EXPECT_TRUE(stage.playbacks.Loop());
    // The playback keeps whole hundredths, as far as 32 bits reach.
    EXPECT_EQ(stage.Run("var c = scene.Stage.Box['Box paint'].Clip; c.balance = 12.345; var a = c.balance;"
                        "c.balance = 3e38; var b = c.balance; c.balance = -3e38;"
                        "output(Math.round(a * 1000) + ' ' + b + ' ' + c.balance);"),
              Lines{"output: 12340 21474836 -21474836"});
    // The volume is compared with a small tolerance, unlike the balance and loop values.
    EXPECT_NEAR(stage.Clip().GetPlayerVolume(), 40.0f, 0.01f);
    EXPECT_TRUE(stage.Clip().GetLoop());

    // repeatV and scaleV are two names for one setting: the 3 written through the first is read
    // through the second.
    EXPECT_EQ(stage.Run("var c = scene.Stage.Box['Box paint'].Clip; c.repeatV = 3; c.tilingModeHoriz = 2; c.visible = false;"
                        "output(c.scaleV + ' ' + c.tilingModeHoriz + ' ' + c.visible);"),
              Lines{"output: 3 2 false"});
}

TEST(VideoScriptObjectTest, BadArgumentsAreScriptErrorsAndLeaveThePlaybackAlone)
{
    // 1e39 is a finite double but too large for a float, so seek refuses it like NaN. The
    // prototype carries no video, so reading its width is an error just as calling play on it is.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"scene.Stage.Box['Box paint'].Clip.balance = NaN;", kInvalid},
        {"scene.Stage.Box['Box paint'].Clip.volume = Infinity;", kInvalid},
        {"scene.Stage.Box['Box paint'].Clip.volume = 'loud';", kInvalid},
        {"scene.Stage.Box['Box paint'].Clip.seek(NaN);", kInvalid},
        {"scene.Stage.Box['Box paint'].Clip.seek(1e39);", kInvalid},
        {"scene.Stage.Box['Box paint'].Clip.seek();", kCount},
        {"scene.Stage.Box['Box paint'].Clip.play(true);", kCount},
        {"scene.Stage.Box['Box paint'].Clip.stop(1, 2);", kCount},
        {"Video.prototype.play();", kGeneral},
        {"output(Video.prototype.width);", kGeneral},
    };
    LoadedClip loaded;
    MediaScriptStage& stage = loaded.stage;
    for (const auto& [program, error] : cases) {
        SCOPED_TRACE(program);
        const Lines lines = stage.Run(program);
        // The programs share one stage, so the checks after the loop cover what all of them
        // together left behind. The list must not be empty before front() is called, as that would
        // be undefined behaviour.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), error);
    }
    // Settling first gives a wrongly sent command time to be recorded; an empty list read at once
    // would prove little.
    stage.SettleClip();
    EXPECT_EQ(stage.playbacks.Commands(), std::vector<std::string>{});
    EXPECT_EQ(stage.playbacks.Balance(), 0);
    EXPECT_NEAR(stage.Clip().GetPlayerVolume(), 100.0f, 0.01f);
    // Writing the width gives no error and has no effect: it still reads 128, the crossed size of
    // the texture.
    EXPECT_EQ(stage.Value(u"scene.Stage.Box['Box paint'].Clip.width = 5; scene.Stage.Box['Box paint'].Clip.width"), "128");
}

TEST(VideoScriptObjectTest, TheNodeMembersKeepTheirDefaultsAndRefuseWhatAVideoCannotTake)
{
    // One row checks a member three ways: its value, the lines a write gives, and the same value
    // again after that write.
    struct NodeMemberCase {
        const char* member;
        // An expression of the clip c, read before and after the write.
        const char* read;
        std::string value;
        // A statement on the clip c and the host's lines it gives.
        const char* write;
        Lines lines;
    };
    // Refusals come in different forms. A proper Vector for position or scale gives the general
    // error, a number for pivot a type error, and writes to the box corners or lastGlobalTransform
    // are dropped without a line. The scale reads as 0, 0, 0, not as ones. A Rotation is invalid
    // because the clip's own rotation is a number.
    const std::vector<NodeMemberCase> cases = {
        {"position", "[c.position instanceof Vector, c.position.x, c.position.y, c.position.z].join()", "true,0,0,0",
         "c.position = new Vector(1, 2, 3);", {kGeneral}},
        {"scale", "[c.scale instanceof Vector, c.scale.x, c.scale.y, c.scale.z].join()", "true,0,0,0",
         "c.scale = new Vector(2, 2, 2);", {kGeneral}},
        {"pivot", "[c.pivot instanceof Vector, c.pivot.x, c.pivot.y, c.pivot.z].join()", "true,0,0,0",
         "c.pivot = 4;", {kType}},
        {"clickable", "c.clickable", "false", "c.clickable = true;", {kGeneral}},
        {"lastGlobalTransform", "c.lastGlobalTransform instanceof Matrix && c.lastGlobalTransform._41", "0",
         "c.lastGlobalTransform = new Matrix();", {}},
        {"boxMin", "[c.boxMin.copy() instanceof Vector, c.boxMin.x, c.boxMin.y, c.boxMin.z].join()", "true,0,0,0",
         "c.boxMin = new Vector(1, 1, 1);", {}},
        {"boxMax", "[c.boxMax.x, c.boxMax.y, c.boxMax.z].join()", "0,0,0", "c.boxMax = new Vector(1, 1, 1);", {}},
        // The picture's rotation keeps the name.
        {"rotation", "typeof c.rotation", "number", "c.rotation = new Rotation(0, 90, 0);", {kInvalid}},
        {"removeChildren", "typeof c.removeChildren", "function", "c.removeChildren();", {kGeneral}},
        {"windowToLocal", "typeof c.windowToLocal", "function", "c.windowToLocal(1, 2, new Vector());", {kGeneral}},
    };
    // A plain stage is enough, as these members do not depend on the clip having been loaded.
    MediaScriptStage stage;
    const std::string clip = "var c = scene.Stage.Box['Box paint'].Clip; ";
    for (const NodeMemberCase& c : cases) {
        SCOPED_TRACE(c.member);
        // Value takes UTF-16 source while Run takes narrow text, so the shared prefix is joined
        // first and then widened.
        const std::u16string read = Ascii16(clip + c.read);
        EXPECT_EQ(stage.Value(read.c_str()), c.value);
        EXPECT_EQ(stage.Run((clip + c.write).c_str()), c.lines);
        // Reading again matters most for the rows with no error line, where an unchanged value is
        // the sole sign that the write was dropped.
        EXPECT_EQ(stage.Value(read.c_str()), c.value);
        // The members are the prototype's, hidden from enumeration.
        const std::u16string own = Ascii16("Object.keys(Video.prototype).indexOf('" + std::string(c.member) + "') + ' ' + ('" +
                                               c.member + "' in Video.prototype)");
        // Object.keys lists just enumerable own properties while the in operator finds hidden ones
        // too, so -1 with true means present but not enumerable.
        EXPECT_EQ(stage.Value(own.c_str()), "-1 true");
    }
    // What the video has stays writable beside them.
    EXPECT_EQ(stage.Run((clip + "c.rotation = 45; c.visible = false; output(c.rotation + ' ' + c.visible);").c_str()),
              Lines{"output: 45 false"});
}

TEST(VideoScriptObjectTest, ANewRemoteSourceReloadsTheVideoAtOnce)
{
    LoadedClip loaded;
    MediaScriptStage& stage = loaded.stage;
    // A clip of another size makes the reload visible: 64 by 32 are powers of two already, so
    // after the swap the script must read 32 x 64.
    const std::string other = "file://" + MediaTestClips::Get().Sized(64, 32).string();
    const std::string program = "scene.Stage.Box['Box paint'].Clip.remoteSource = '" + other + "';";
    EXPECT_EQ(stage.Run(program.c_str()), Lines{});
    // Nothing like startBuffering is called, in contrast to music: the write alone starts the
    // load. Settling finishes it, and the frame then hands the new picture to the video, without
    // which the size could still be the old one.
    stage.SettleClip();
    stage.Frame();
    EXPECT_EQ(stage.Value(u"scene.Stage.Box['Box paint'].Clip.width + ' x ' + scene.Stage.Box['Box paint'].Clip.height"), "32 x 64");
    EXPECT_EQ(stage.Value(u"scene.Stage.Box['Box paint'].Clip.remoteSource"), other);
}

}  // namespace
