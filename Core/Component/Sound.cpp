/*
 * Plays a sound as a set of instances, each a stream id paired with the reader its output channel
 * decodes from. Activation finds the player's output and may start the first instance;
 * deactivation closes them all and drops the output. Play, Pause and Stop mainly set a play state,
 * which FinishUpdate applies to the open channels on the next frame. Without an output no instance
 * starts, yet the attributes still work once Initialize has cached the data object.
 */
#include "Core/Component/Sound.h"

#include "Common/Code/AuthorNotices.h"
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Component/SoundOutput.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/SoundPublishable.h"
#include "IO/BufferedMemoryReader.h"
#include "Platform/SoundKit/SoundStreamIds.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {
constexpr const char16_t* kSoundSource = u"Core\\Component\\Sound";
constexpr HRESULT kOutOfRange = MakeHResult(0x80045687u);
ComponentCreatorOf<CSound> g_creatorOfSound(kTypeSound);

void RequireRange(float value, float low, float high, int32_t line)
{
    // Written as a negated in-range test so that NaN is refused too: comparisons with NaN are
    // false, so the inner condition fails and this raises. Testing value < low || value > high
    // would let NaN through.
    if (!(value >= low && value <= high))
        ThrowQVException(kSoundSource, line, kOutOfRange);
}
} // namespace

CSound::CSound() : CNode(u"Sound", kTypeSound) {}

CSound::~CSound()
{
    CloseAllInstances();
}

void CSound::Initialize(int32_t playerId, int32_t presentationId)
{
    CNode::Initialize(playerId, presentationId);
    soundData_ = dynamic_cast<SoundPublishable*>(GetPublishable());
    if (!soundData_)
        Raise(kSoundSource, __LINE__);
}

SoundPublishable& CSound::SoundData() const
{
    if (!soundData_)
        Raise(kSoundSource, __LINE__);
    return *soundData_;
}

Publishable* CSound::CreatePublishable() { return new SoundPublishable; }

void CSound::LoadPublishable(const Publishable& source)
{
    CNode::LoadPublishable(source);
    // A file's writer may have had no sound output to measure with.
    const std::optional<float> length = GetBuffer()->GetMeasuredLength();
    if (soundData_ && length)
        soundData_->SetDuration(*length);
}

void CSound::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kSoundSource, __LINE__);
    if (other != this && other->GetTypeCode() == kTypeSound)
        Assign(*static_cast<const CSound*>(other));
}

void CSound::Assign(const CSound& other)
{
    CNode::CopyFrom(&other);
    AssignData(other);
}

void CSound::AssignData(const CSound& other)
{
    if (soundData_ && other.soundData_)
        soundData_->Assign(*other.soundData_);
    SetBufferHandle(other.GetBufferHandle());
}

void CSound::GetSharedBufferGuid(Guid& guid) const { GetBuffer()->GetGuid(guid); }
void CSound::SetSharedBufferGuid(const Guid& guid) { GetBuffer()->SetGuid(guid); }

float CSound::GetBalance() { return SoundData().GetBalance(); }

void CSound::SetBalance(float value)
{
    RequireRange(value, -100.0f, 100.0f, __LINE__);
    SoundData().GetBalance() = value;
}

bool CSound::GetLoop() { return SoundData().GetLoop(); }
void CSound::SetLoop(bool loop) { SoundData().GetLoop() = loop; }
float CSound::GetVolume() { return SoundData().GetVolume(); }

void CSound::SetVolume(float value)
{
    RequireRange(value, 0.0f, 100.0f, __LINE__);
    SoundData().GetVolume() = value;
}

void CSound::SetType(int32_t type) { SoundData().GetType() = type; }
int32_t CSound::GetType() { return SoundData().GetType(); }
void CSound::Pause() { playState_ = kPaused; }
void CSound::Stop() { playState_ = kStopped; }

void CSound::Play()
{
    const bool polyphonic = GetType() == kPolyphonicType;
    // From the paused state no instance is added; the existing ones resume in FinishUpdate.
    // Otherwise a polyphonic sound with 3 instances gets a fourth, and one with 10 gets no more,
    // while a sound of another type starts one only when it has none.
    if (playState_ != kPaused &&
        ((polyphonic && instances_.size() < kMaxPolyphonicInstances) || instances_.empty()))
        StartInstance();
    playState_ = kPlaying;
}

void CSound::Seek(float seconds)
{
    if (output_ && GetType() != kPolyphonicType && !instances_.empty())
        output_->Seek(instances_.begin()->first, seconds);
}

void CSound::SetSoundData(const uint8_t* bytes, int32_t count) { GetBuffer()->SetData(bytes, count); }
void CSound::GetSoundData(const uint8_t** bytes, int32_t* count) { GetBuffer()->GetData(bytes, count); }

void CSound::StartInstance()
{
    if (!output_)
        return;
    SoundPublishable& data = SoundData();
    // Ids from the process's allocator: two sounds, or a sound and a music,
    // never share one.
    const int32_t id = SoundStreamIds::Instance().Acquire();
    // The map owns the reader before the output sees it, because OpenStream receives only a raw
    // pointer that has to stay valid while the channel is open.
    auto inserted = instances_.emplace(id, GetBuffer()->CreateStream()).first;
    try {
        output_->OpenStream(inserted->second.get(), id, data.GetLoop(), data.GetCue(), data.GetVolume(),
                            data.GetBalance());
        // The flag is exchanged only after a refusal is found, since && stops at an empty one. A
        // start that is accepted therefore does not use up the single notice.
        if (const std::string refusal = output_->GetRefusal(id); !refusal.empty() && !std::exchange(toldRefusal_, true))
            QVLogAuthorNotice(1, kSoundSource, __LINE__, QVLOG_COMPONENT,
                              u"\"COMPONENT: The sound %s cannot be played: %s.\"", GetName(), refusal);
        output_->Play(id);
    } catch (...) {
        // A failed start leaves no entry behind: the channel is closed, the reader destroyed and
        // the id given back before the error goes on to the caller.
        CloseInstance(inserted);
        throw;
    }
}

void CSound::CloseInstance(std::map<int32_t, std::unique_ptr<BufferedMemoryReader>>::iterator instance)
{
    // The id is copied because erasing destroys the map entry. The order matters: the channel
    // closes before its reader is destroyed, and the id is released last so that no other stream
    // can acquire it while this one still uses it.
    const int32_t id = instance->first;
    if (output_)
        output_->CloseStream(id);
    instances_.erase(instance);
    SoundStreamIds::Instance().Release(id);
}

void CSound::CloseAllInstances()
{
    // CloseInstance erases the entry it is given, so the first one is fetched anew on each pass
    // until the map is empty.
    while (!instances_.empty())
        CloseInstance(instances_.begin());
}

std::vector<int32_t> CSound::GetInstanceIds() const
{
    std::vector<int32_t> ids;
    for (const auto& [id, stream] : instances_)
        ids.push_back(id);
    return ids;
}

void CSound::FinishUpdate(FrameContext& frame)
{
    if (output_) {
        try {
            // Volume and balance are read once per frame and sent to each instance that stays
            // open, which is how a change made by a setter reaches channels already playing.
            const float volume = SoundData().GetVolume();
            const float balance = SoundData().GetBalance();
            for (auto instance = instances_.begin(); instance != instances_.end();) {
                const int32_t id = instance->first;
                if (playState_ == kStopped || output_->HasEnded(id)) {
                    // The successor is taken before closing, since erasing a map entry invalidates
                    // only the iterator to that entry.
                    auto next = std::next(instance);
                    CloseInstance(instance);
                    instance = next;
                    continue;
                }
                output_->SetVolume(id, volume);
                output_->SetPan(id, balance);
                if (playState_ == kPlaying)
                    output_->Play(id);
                else
                    output_->SetPaused(id, true);
                ++instance;
            }
        } catch (...) {
            // The sound output's failure costs this frame's sound only.
        }
    }
    CNode::FinishUpdate(frame);
}

void CSound::OnParentActiveChanged(bool parentActive)
{
    if (parentActive || !output_)
        return;
    // Only the channels are paused. playState_ keeps its value, so a sound that was playing
    // resumes at its next FinishUpdate.
    for (const auto& [id, stream] : instances_)
        output_->SetPaused(id, true);
}

void CSound::OnActivationChanged(bool activated)
{
    // Requiring no output yet means a repeated activation does not start a second instance or
    // reset the play state.
    if (activated && !output_ && !IsClientMode()) {
        // Without a sound output (a player made without sound, a tool
        // that only loads) the sound stays silent; the rest of the tree
        // activates as it would.
        output_ = SoundOutputs::Find(static_cast<int32_t>(GetPlayerId()));
        playState_ = SoundData().GetRun() ? kPlaying : kStopped;
        if (output_ && playState_ == kPlaying)
            StartInstance();
    } else if (!activated && output_) {
        // The instances are closed while output_ is still set, because CloseInstance reaches the
        // channels through it; clearing the pointer first would leave them open with their readers
        // gone.
        CloseAllInstances();
        output_ = nullptr;
    }
    CNode::OnActivationChanged(activated);
}

void CSound::PauseTree()
{
    // Calls have to alternate with ResumeTree: a second pause in a row would save kPaused over the
    // state to return to.
    savedPlayState_ = playState_;
    playState_ = kPaused;
}

void CSound::ResumeTree() { playState_ = savedPlayState_; }

void CSound::Reset()
{
    // Closing comes first because it needs output_. Afterwards SoundData raises until Initialize
    // runs again.
    CloseAllInstances();
    soundData_ = nullptr;
    output_ = nullptr;
}

void CSound::ComputeDuration()
{
    SoundPublishable& data = SoundData();
    ISoundOutput* output = SoundOutputs::Find(static_cast<int32_t>(GetPlayerId()));
    // Loading without a player (export tools) keeps the stored duration.
    if (!output)
        return;
    // Zeroed before probing, so if the probe throws, the duration reads 0 and not a length that
    // may belong to earlier bytes.
    data.SetDuration(0.0f);
    std::unique_ptr<BufferedMemoryReader> stream = GetBuffer()->CreateStream();
    const float seconds = SoundOutputs::ProbeLengthSeconds(*output, *stream);
    // Kept in the buffer as well as in this sound's data, so that LoadPublishable can restore it
    // over a stored duration.
    GetBuffer()->SetMeasuredLength(seconds);
    data.SetDuration(seconds);
}
