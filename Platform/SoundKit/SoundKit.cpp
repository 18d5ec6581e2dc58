/*
 * Holds the kit's one runtime object and offers it as free functions that forward to it. Callers
 * name a stream by its raw pointer, which the runtime looks up in a map of shared owners, so a
 * stream stays alive through a call even if another thread closes it. Init chooses between the
 * device and the null output and lets it drive the mixer. Close ends the outputs before it stops
 * the voices and leaves open streams in the map. Voice calls go straight to the mixer without
 * taking the runtime's lock.
 */
#include "Platform/SoundKit/SoundKit.h"

#include "Platform/SoundKit/Mixer.h"
#include "Platform/SoundKit/NullClockOutput.h"
#include "Platform/SoundKit/PushStream.h"
#include "Platform/SoundKit/SdlAudioOutput.h"
#include "Platform/SoundKit/SoundKitStream.h"

#include "Common/Code/QVLog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace SoundKit {
namespace {

constexpr const char16_t* kSoundKitSource = u"Platform\\SoundKit\\SoundKit.cpp";
constexpr int32_t kDefaultMixRate = 44100;
constexpr int32_t kLowestMixRate = 8000;
constexpr int32_t kHighestMixRate = 192000;
// How long closing a stream waits for its decoder to stop.
constexpr auto kDecoderStopWait = std::chrono::milliseconds(5000);

// Only the exact lower-case word counts; any other value leaves the choice to SetOutput.
bool NullOutputForced()
{
    const char* audio = std::getenv("TUVIK_AUDIO");
    return audio && std::strcmp(audio, "null") == 0;
}

// A listener hears nothing without a device: told once per process, in
// place of the sound library's own lines, unless the user asked for quiet.
void SayOnceThatSoundGoesNowhere()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!std::getenv(kQuietVariable))
            std::fputs("tuvik: no sound device, sound plays nowhere\n", stderr);
    });
}

// The kit's process-wide state. Its lock is never held while a stream
// decodes, mixes or calls back.
class KitRuntime {
public:
    static KitRuntime& Instance()
    {
        // Never destroyed: a control thread let go at exit still closes
        // its streams here.
        static KitRuntime& runtime = *new KitRuntime;
        return runtime;
    }

    void SetOutput(Output output)
    {
        std::lock_guard guard(lock_);
        requested_ = output;
    }

    bool Init(int32_t mixRate, int32_t maxVoices)
    {
        std::lock_guard guard(lock_);
        // Both rate limits are themselves allowed. The check shares the lock with the assignment
        // below, so of two Inits at once only one starts an output.
        if (initialised_ || mixRate < kLowestMixRate || mixRate > kHighestMixRate || maxVoices < 1)
            return false;
        // The environment wins even over an explicit request for SDL.
        Output output = NullOutputForced() ? Output::Null : requested_;
        const int32_t voices = std::min(maxVoices, kMaxVoices);
        // Set up before an output opens, since its thread may ask for a mix at once. Only a null
        // output stepped by hand waits for decoders; the others must keep real time.
        mixer_.Configure(voices, output == Output::Null && nullManual_);
        if (output != Output::Null && !sdl_.Open(mixRate, mixer_)) {
            // An explicit request for SDL fails outright, while Automatic goes on to the null
            // output.
            if (output == Output::Sdl)
                return false;
            QVLogMessage(1, kSoundKitSource, __LINE__, QVLOG_COMPONENT,
                         u"\"COMPONENT: No audio device; sound plays on the null output.\"");
            SayOnceThatSoundGoesNowhere();
            output = Output::Null;
            // The first call turned waiting off because a device was still expected; manual
            // stepping needs it on.
            mixer_.Configure(voices, nullManual_);
        }
        if (output == Output::Null && !nullManual_)
            nullClock_.Open(mixRate, mixer_);
        // Automatic is never stored: reaching this line with it means the device opened.
        inUse_ = output == Output::Null ? Output::Null : Output::Sdl;
        mixRate_ = mixRate;
        initialised_ = true;
        return true;
    }

    void Close()
    {
        std::lock_guard guard(lock_);
        // With the threads of both outputs ended first, neither can be mixing while the voices are
        // stopped. Closing the one that was not in use is harmless.
        sdl_.Close();
        nullClock_.Close();
        mixer_.StopAll();
        initialised_ = false;
        inUse_ = Output::Null;
    }

    bool IsInitialised()
    {
        std::lock_guard guard(lock_);
        return initialised_;
    }

    Output GetOutputInUse()
    {
        std::lock_guard guard(lock_);
        return inUse_;
    }

    int32_t GetMixRate()
    {
        std::lock_guard guard(lock_);
        return mixRate_;
    }

    void SetNullOutputManual(bool manual)
    {
        std::lock_guard guard(lock_);
        nullManual_ = manual;
    }

    void SetFileCallbacks(const FileCallbacks& callbacks)
    {
        std::lock_guard guard(lock_);
        callbacks_ = callbacks;
    }

    Stream* OpenStream(const void* name, uint32_t mode, std::string* whyNot, int32_t startMs)
    {
        FileCallbacks callbacks;
        int32_t rate = 0;
        {
            // Copied together, so a SetFileCallbacks on another thread cannot change them halfway
            // through this open. Before the first Init the rate is the default 44100, and after
            // Close it is still the last one used.
            std::lock_guard guard(lock_);
            callbacks = callbacks_;
            rate = mixRate_;
        }
        std::string why;
        // Opening reads through the callbacks: outside the lock.
        std::shared_ptr<Stream> stream = Stream::Open(callbacks, name, mode, rate, startMs, why);
        if (!stream) {
            if (whyNot)
                *whyNot = why;
            return nullptr;
        }
        std::lock_guard guard(lock_);
        // From here on the raw pointer is known to the other calls.
        streams_[stream.get()] = stream;
        return stream.get();
    }

    // The raw pointer serves only as a key until it is found. The entry leaves the map under the
    // lock, so of two closes at once one gets the stream and the other answers false. The slow
    // part, waiting for the decoder, happens after the lock is released.
    bool CloseStream(Stream* raw, std::chrono::milliseconds wait)
    {
        std::shared_ptr<Stream> stream;
        {
            std::lock_guard guard(lock_);
            auto found = streams_.find(raw);
            if (found == streams_.end())
                return false;
            stream = std::move(found->second);
            streams_.erase(found);
        }
        // The voice lets go of the stream before its decoder is ended.
        mixer_.StopStream(raw);
        stream->Close(wait);
        return true;
    }

    // Never dereferences the pointer, so null or an already closed stream simply gives null.
    std::shared_ptr<Stream> Find(Stream* raw)
    {
        std::lock_guard guard(lock_);
        auto found = streams_.find(raw);
        return found == streams_.end() ? nullptr : found->second;
    }

    int32_t PlayStream(Stream* raw, bool paused)
    {
        return Play(Find(raw), paused);
    }

    int32_t Play(const std::shared_ptr<VoiceSource>& source, bool paused)
    {
        // IsInitialised takes the lock itself, so this must not be called with the lock held: the
        // mutex is not recursive.
        if (!source || !IsInitialised())
            return kNoVoice;
        return mixer_.Play(source, paused);
    }

    bool AdvanceNullOutput(float* frames, int32_t count)
    {
        {
            std::lock_guard guard(lock_);
            // Looks at the clock's thread and not at nullManual_, which may have changed since
            // Init.
            if (count < 0 || inUse_ != Output::Null || !initialised_ || nullClock_.IsRunning())
                return false;
        }
        // Mixed outside the lock, because an end callback may call back into the kit and would
        // otherwise wait for this thread's own lock.
        mixer_.Mix(frames, static_cast<size_t>(count));
        return true;
    }

    Mixer& GetMixer() { return mixer_; }

private:
    // Room for all 128 voices is asked for once; Init later narrows how many are usable.
    KitRuntime() : mixer_(kMaxVoices) {}

    std::mutex lock_;
    Output requested_ = Output::Automatic;
    Output inUse_ = Output::Null;
    bool initialised_ = false;
    int32_t mixRate_ = kDefaultMixRate;
    FileCallbacks callbacks_;
    Mixer mixer_;
    SdlAudioOutput sdl_;
    NullClockOutput nullClock_;
    bool nullManual_ = false;
    // Owns the open streams: an entry lasts from OpenStream to CloseStream, across any Close and
    // Init between them.
    std::map<Stream*, std::shared_ptr<Stream>> streams_;
};

KitRuntime& Runtime()
{
    return KitRuntime::Instance();
}

} // namespace

float GetVersion()
{
    return kVersion;
}

void SetOutput(Output output)
{
    Runtime().SetOutput(output);
}

bool Init(int32_t mixRate, int32_t maxVoices)
{
    return Runtime().Init(mixRate, maxVoices);
}

void Close()
{
    Runtime().Close();
}

bool IsInitialised()
{
    return Runtime().IsInitialised();
}

Output GetOutputInUse()
{
    return Runtime().GetOutputInUse();
}

int32_t GetMixRate()
{
    return Runtime().GetMixRate();
}

void SetFileCallbacks(const FileCallbacks& callbacks)
{
    Runtime().SetFileCallbacks(callbacks);
}

void SetMasterVolume(int32_t volume)
{
    // The mixer is built with the runtime, so this may be called before Init.
    Runtime().GetMixer().SetMasterVolume(volume);
}

int32_t GetMasterVolume()
{
    return Runtime().GetMixer().GetMasterVolume();
}

Stream* OpenStream(const void* name, uint32_t mode, std::string* whyNot, int32_t startMs)
{
    return Runtime().OpenStream(name, mode, whyNot, startMs);
}

bool CloseStream(Stream* stream)
{
    return Runtime().CloseStream(stream, kDecoderStopWait);
}

bool CloseStream(Stream* stream, std::chrono::milliseconds wait)
{
    return Runtime().CloseStream(stream, wait);
}

bool SetStreamTime(Stream* raw, int32_t ms)
{
    std::shared_ptr<Stream> stream = Runtime().Find(raw);
    if (stream)
        stream->SetTime(ms);
    return stream != nullptr;
}

int32_t GetStreamLengthMs(Stream* raw)
{
    std::shared_ptr<Stream> stream = Runtime().Find(raw);
    // A pointer that is not open also gives 0, the same answer as an unknown length.
    return stream ? stream->GetLengthMs() : 0;
}

bool SetEndCallback(Stream* raw, EndCallback callback, void* userData)
{
    std::shared_ptr<Stream> stream = Runtime().Find(raw);
    if (stream)
        stream->SetEndCallback(callback, userData);
    return stream != nullptr;
}

std::string GetStreamError(Stream* raw)
{
    std::shared_ptr<Stream> stream = Runtime().Find(raw);
    // Empty for a stream that is not open as well, so it does not prove the stream exists.
    return stream ? stream->GetError() : std::string();
}

int32_t GetRunningDecoderCount()
{
    // Asked of the Stream class, since the map no longer knows streams that were closed.
    return Stream::GetRunningDecoderCount();
}

int32_t PlayStream(Stream* stream, bool paused)
{
    return Runtime().PlayStream(stream, paused);
}

int32_t PlayPushStream(const std::shared_ptr<PushStream>& stream, bool paused)
{
    // A push stream never enters the stream map: its owner and its voice share it, and it is ended
    // with StopVoice, not CloseStream.
    return Runtime().Play(stream, paused);
}

bool StopVoice(int32_t voice)
{
    return Runtime().GetMixer().Stop(voice);
}

bool SetPaused(int32_t voice, bool paused)
{
    return Runtime().GetMixer().SetPaused(voice, paused);
}

bool GetPaused(int32_t voice)
{
    return Runtime().GetMixer().GetPaused(voice);
}

bool IsPlaying(int32_t voice)
{
    return Runtime().GetMixer().IsPlaying(voice);
}

bool SetVolume(int32_t voice, int32_t volume)
{
    return Runtime().GetMixer().SetVolume(voice, volume);
}

bool SetPan(int32_t voice, int32_t pan)
{
    return Runtime().GetMixer().SetPan(voice, pan);
}

void SetNullOutputManual(bool manual)
{
    Runtime().SetNullOutputManual(manual);
}

bool AdvanceNullOutput(float* stereoFrames, int32_t frames)
{
    return Runtime().AdvanceNullOutput(stereoFrames, frames);
}

} // namespace SoundKit
