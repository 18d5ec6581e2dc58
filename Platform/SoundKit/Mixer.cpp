/*
 * Mixes the streams of a fixed set of voices into one stereo float buffer, while control calls
 * change the voices through integer handles. Play puts a stream in a free slot and packs slot and
 * generation into the handle; later calls look it up with Find, which turns down handles whose
 * stream has gone. Mix reads the unpaused voices block by block and frees those that ended. One
 * lock guards voices and levels, and streams are told of their end only after it is let go.
 */
#include "Platform/SoundKit/Mixer.h"

#include "Platform/SoundKit/VoiceSource.h"

#include <algorithm>

namespace SoundKit {
namespace {

constexpr size_t kBlockFrames = 1024;
constexpr int kSlotBits = 8;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
// A handle is generation * 256 + slot, so slot 2 in generation 3 gives 770. The 23 bits of
// generation keep the sign bit clear, which leaves -1 free to mean no voice.
constexpr uint32_t kGenerationLimit = 1u << (31 - kSlotBits);

int32_t Clamp255(int32_t value)
{
    return std::clamp(value, 0, 255);
}

// 0 left, 128 centre (both sides full), 255 right.
float LeftGain(int32_t pan)
{
    // Pan 192 leaves the left at 63 / 127, about 0.5, with the right full. The divisors differ
    // because there are 127 steps above the centre and 128 below.
    return pan <= 128 ? 1.0f : static_cast<float>(255 - pan) / 127.0f;
}

float RightGain(int32_t pan)
{
    return pan >= 128 ? 1.0f : static_cast<float>(pan) / 128.0f;
}

} // namespace

Mixer::Mixer(int32_t voices)
    : voices_(static_cast<size_t>(std::clamp(voices, 1, 1 << kSlotBits))),
      scratch_(2 * kBlockFrames),
      usableVoices_(voices_.size())
{
}

void Mixer::Configure(int32_t usableVoices, bool waitForFrames)
{
    StopAll();
    std::lock_guard guard(lock_);
    // Negative counts are raised to 1 before the cast, which would otherwise turn -1 into a huge
    // number and so into all voices.
    usableVoices_ = std::clamp<size_t>(static_cast<size_t>(std::max(usableVoices, 1)), 1, voices_.size());
    waitForFrames_ = waitForFrames;
}

// Call with the lock held: the pointer is into voices_, and another thread may take the stream out
// once the lock is free. A reused slot has a new generation, so an old handle finds nothing.
Mixer::Voice* Mixer::Find(int32_t handle)
{
    if (handle < 0)
        return nullptr;
    const uint32_t slot = static_cast<uint32_t>(handle) & kSlotMask;
    const uint32_t generation = static_cast<uint32_t>(handle) >> kSlotBits;
    if (slot >= voices_.size())
        return nullptr;
    Voice& voice = voices_[slot];
    return voice.stream && voice.generation == generation ? &voice : nullptr;
}

const Mixer::Voice* Mixer::Find(int32_t handle) const
{
    return const_cast<Mixer*>(this)->Find(handle);
}

int32_t Mixer::Play(const std::shared_ptr<VoiceSource>& stream, bool paused)
{
    std::lock_guard guard(lock_);
    // A stream plays on one voice at a time.
    for (Voice& voice : voices_) {
        // Dropping it under the lock cannot destroy the stream, as the caller's pointer still
        // holds it.
        if (voice.stream == stream)
            voice.stream.reset();
    }
    for (size_t slot = 0; slot < usableVoices_; ++slot) {
        Voice& voice = voices_[slot];
        if (voice.stream)
            continue;
        voice.generation = voice.generation + 1 < kGenerationLimit ? voice.generation + 1 : 1;
        voice.stream = stream;
        voice.volume = 255;
        voice.pan = 128;
        voice.paused = paused;
        return static_cast<int32_t>((voice.generation << kSlotBits) | slot);
    }
    return -1;
}

bool Mixer::Stop(int32_t handle)
{
    // Declared before the guard, so it is destroyed after the guard has let the lock go.
    std::shared_ptr<VoiceSource> released;
    std::lock_guard guard(lock_);
    Voice* voice = Find(handle);
    if (!voice)
        return false;
    // The stream may go when its last holder lets go: not under the lock.
    released.swap(voice->stream);
    return true;
}

void Mixer::StopStream(const VoiceSource* stream)
{
    std::vector<std::shared_ptr<VoiceSource>> released;
    std::lock_guard guard(lock_);
    for (Voice& voice : voices_) {
        if (voice.stream.get() == stream)
            released.push_back(std::move(voice.stream));
    }
}

void Mixer::StopAll()
{
    std::vector<std::shared_ptr<VoiceSource>> released;
    std::lock_guard guard(lock_);
    for (Voice& voice : voices_) {
        if (voice.stream)
            released.push_back(std::move(voice.stream));
    }
}

bool Mixer::SetPaused(int32_t handle, bool paused)
{
    std::lock_guard guard(lock_);
    Voice* voice = Find(handle);
    if (voice)
        voice->paused = paused;
    return voice != nullptr;
}

bool Mixer::GetPaused(int32_t handle) const
{
    std::lock_guard guard(lock_);
    const Voice* voice = Find(handle);
    return voice && voice->paused;
}

bool Mixer::IsPlaying(int32_t handle) const
{
    std::lock_guard guard(lock_);
    return Find(handle) != nullptr;
}

bool Mixer::SetVolume(int32_t handle, int32_t volume)
{
    return SetLevel(handle, &Voice::volume, volume);
}

bool Mixer::SetPan(int32_t handle, int32_t pan)
{
    return SetLevel(handle, &Voice::pan, pan);
}

bool Mixer::SetLevel(int32_t handle, int32_t Voice::*level, int32_t value)
{
    std::lock_guard guard(lock_);
    Voice* voice = Find(handle);
    if (voice)
        voice->*level = Clamp255(value);
    return voice != nullptr;
}

void Mixer::SetMasterVolume(int32_t volume)
{
    std::lock_guard guard(lock_);
    masterVolume_ = Clamp255(volume);
}

int32_t Mixer::GetMasterVolume() const
{
    std::lock_guard guard(lock_);
    return masterVolume_;
}

void Mixer::Mix(float* out, size_t frames)
{
    std::vector<std::shared_ptr<VoiceSource>> ended;
    {
        std::lock_guard guard(lock_);
        for (size_t done = 0; done < frames;) {
            // scratch_ holds kBlockFrames frames, so longer requests are split: 2500 frames become
            // 1024, 1024 and 452.
            const size_t block = std::min(kBlockFrames, frames - done);
            MixBlock(out + 2 * done, block, ended);
            done += block;
        }
    }
    // The end callbacks reach the callers' own locks: never under ours.
    for (const auto& stream : ended)
        stream->NotifyEnd();
}

void Mixer::MixBlock(float* out, size_t frames, std::vector<std::shared_ptr<VoiceSource>>& ended)
{
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& voice : voices_) {
        if (!voice.stream || voice.paused)
            continue;
        const size_t got = voice.stream->ReadFrames(scratch_.data(), frames, waitForFrames_);
        const float gain = static_cast<float>(voice.volume) / 255.0f;
        const float left = gain * LeftGain(voice.pan);
        const float right = gain * RightGain(voice.pan);
        for (size_t frame = 0; frame < got; ++frame) {
            out[2 * frame] += scratch_[2 * frame] * left;
            out[2 * frame + 1] += scratch_[2 * frame + 1] * right;
        }
        // A short read alone is only a gap: the voice stays and adds silence for the rest of the
        // block. Moving the stream out frees the slot before NotifyEnd runs.
        if (got < frames && voice.stream->IsFinished())
            ended.push_back(std::move(voice.stream));
    }
    const float master = static_cast<float>(masterVolume_) / 255.0f;
    // Several loud voices can add up beyond 1, so the limit is applied to the sum after the master
    // level, not to each voice.
    for (size_t sample = 0; sample < 2 * frames; ++sample)
        out[sample] = std::clamp(out[sample] * master, -1.0f, 1.0f);
}

} // namespace SoundKit
