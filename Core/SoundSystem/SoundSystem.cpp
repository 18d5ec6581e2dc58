/*
 * Drives kit streams by id and answers the kit's file and end callbacks from the same channel
 * table. A control call finds its channel by id and owner; a callback carries only the id and
 * reaches the channel whoever owns it. Opening enters the channel in the table, opens it, then
 * sets its end callback; closing takes it out first, then shuts it down. An instance count under
 * one lifecycle lock decides when the kit starts and closes.
 */
#include "Core/SoundSystem/SoundSystem.h"

#include "Core/SoundSystem/SoundChannel.h"
#include "Core/SoundSystem/SoundChannelTable.h"
#include "Core/SoundSystem/SoundUnits.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Platform/SoundKit/SoundKit.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace {

constexpr const char16_t* kSoundSystemSource = u"Core\\SoundSystem\\SoundSystem";
constexpr int32_t kMixRate = 44100;
constexpr int32_t kVoices = 128;

// Guards the instance count and the kit's start and close.
std::mutex& LifecycleLock()
{
    static std::mutex& lock = *new std::mutex;
    return lock;
}

int32_t& InstanceCount()
{
    static int32_t count = 0;
    return count;
}

SoundChannelTable& Table()
{
    return SoundChannelTable::Instance();
}

int32_t IdOf(SoundKit::FileHandle handle)
{
    return static_cast<int32_t>(handle);
}

// The kit's file callbacks: each handle is a stream id. Nothing may leave
// them (they are called from the kit's threads).
bool OpenFile(const void* name, SoundKit::FileHandle* handle)
{
    int32_t id = 0;
    // The name is the raw bytes of a stream id, not text; copying them works at any alignment.
    std::memcpy(&id, name, sizeof id);
    if (!Table().Find(id))
        return false;
    *handle = static_cast<SoundKit::FileHandle>(id);
    return true;
}

void CloseFile(SoundKit::FileHandle handle)
{
    if (auto channel = Table().Find(IdOf(handle)))
        channel->FileClose();
}

// The shared pointer keeps the channel alive through the call even if CloseStream takes it out of
// the table meanwhile. An id not in the table answers 0 for every operation; an exception answers
// `failed`, which is 0 for a read and -1 for a seek or tell.
template <typename Call>
int32_t CallFile(SoundKit::FileHandle handle, int32_t failed, Call call)
{
    auto channel = Table().Find(IdOf(handle));
    if (!channel)
        return 0;
    try {
        return call(*channel);
    } catch (...) {
        QVLogMessage(1, kSoundSystemSource, __LINE__, QVLOG_COMPONENT, u"\"COMPONENT: Sound stream %d failed to read.\"",
                     IdOf(handle));
        return failed;
    }
}

int32_t ReadFile(void* buffer, int32_t size, SoundKit::FileHandle handle)
{
    return CallFile(handle, 0, [&](SoundChannel& channel) { return channel.FileRead(buffer, size); });
}

int32_t SeekFile(SoundKit::FileHandle handle, int32_t position, int32_t mode)
{
    return CallFile(handle, -1, [&](SoundChannel& channel) { return channel.FileSeek(position, mode); });
}

int32_t TellFile(SoundKit::FileHandle handle)
{
    return CallFile(handle, -1, [&](SoundChannel& channel) { return channel.FileTell(); });
}

// Runs the action on the owner's channel of the id, when it has one.
template <typename Action>
void WithOwnChannel(const SoundSystem* owner, int32_t id, Action action)
{
    if (auto channel = Table().FindOwned(id, owner))
        action(*channel);
}

// Runs the action on each of the owner's channels, in ascending id order.
template <typename Action>
void WithEachOwnChannel(const SoundSystem* owner, Action action)
{
    // Owned returns a snapshot, so channels may be opened or closed during the loop; one closed
    // meanwhile still gets the action.
    for (const auto& channel : Table().Owned(owner))
        action(*channel);
}

// The user data is the id itself, not a channel pointer, so a late callback looks the id up
// instead of touching a freed channel.
void StreamEnded(SoundKit::Stream*, void* userData)
{
    if (auto channel = Table().Find(static_cast<int32_t>(reinterpret_cast<intptr_t>(userData))))
        channel->OnEnd();
}

} // namespace

SoundSystem::SoundSystem(std::shared_ptr<StopDeadlines> deadlines)
    : deadlines_(deadlines ? std::move(deadlines) : StopDeadlines::SteadyClock())
{
    std::lock_guard guard(LifecycleLock());
    // The count rises only after Init returns: if Init throws, it stays 0 and the next sound
    // system tries again. The lock is held meanwhile and is not recursive, so neither Init nor
    // CloseAll may call GetInstanceCount.
    if (InstanceCount() == 0)
        SoundSystem::Init();
    ++InstanceCount();
}

SoundSystem::~SoundSystem()
{
    std::lock_guard guard(LifecycleLock());
    --InstanceCount();
    // Channels go before the kit, since their shutdown closes kit streams. Under the lock no new
    // sound system can start the kit between the count test and the close.
    SoundSystem::CloseAll();
    if (InstanceCount() == 0)
        SoundKit::Close();
}

int32_t SoundSystem::GetInstanceCount()
{
    std::lock_guard guard(LifecycleLock());
    return InstanceCount();
}

void SoundSystem::Init()
{
    CloseAll();
    SoundKit::Close();
    if (SoundKit::GetVersion() < SoundKit::kVersion)
        ThrowQVException(kSoundSystemSource, 97, E_FAIL);
    SoundKit::SetOutput(SoundKit::Output::Automatic);
    SoundKit::Init(kMixRate, kVoices);
    SoundKit::SetFileCallbacks({OpenFile, CloseFile, ReadFile, SeekFile, TellFile});
}

void SoundSystem::OpenStream(Stream* stream, int32_t id, bool loop, float startOffset, float volume, float pan)
{
    // When any sound system already has the id open, that channel stays and this new one is
    // dropped unopened.
    auto channel = std::make_shared<SoundChannel>(stream, id, loop, startOffset, deadlines_);
    // In the table before the kit sees the stream: opening it already calls
    // the file callbacks, which look the id up.
    if (!Table().Insert(id, this, channel))
        return;
    channel->Open(volume, pan);
    // A channel without a kit stream gets no end callback but stays in the table, so GetRefusal
    // can answer until the id is closed.
    if (SoundKit::Stream* kitStream = channel->GetKitStream())
        SoundKit::SetEndCallback(kitStream, StreamEnded, reinterpret_cast<void*>(static_cast<intptr_t>(id)));
}

void SoundSystem::CloseStream(int32_t id)
{
    // Once the id is out of the table, new callbacks for it find nothing, and Shutdown can wait
    // without holding the table's lock.
    if (auto channel = Table().Remove(id, this))
        channel->Shutdown();
}

void SoundSystem::CloseAll()
{
    for (const auto& channel : Table().RemoveAll(this))
        channel->Shutdown();
}

void SoundSystem::Play(int32_t id)
{
    WithOwnChannel(this, id, [](SoundChannel& channel) { channel.Play(); });
}

void SoundSystem::PlayAll()
{
    WithEachOwnChannel(this, [](SoundChannel& channel) { channel.Play(); });
}

void SoundSystem::SetPaused(int32_t id, bool paused)
{
    WithOwnChannel(this, id, [&](SoundChannel& channel) { channel.SetPaused(paused); });
}

void SoundSystem::SetPausedAll(bool paused)
{
    WithEachOwnChannel(this, [&](SoundChannel& channel) { channel.SetPaused(paused); });
}

void SoundSystem::Stop(int32_t id)
{
    WithOwnChannel(this, id, [](SoundChannel& channel) { channel.Stop(); });
}

void SoundSystem::StopAll()
{
    WithEachOwnChannel(this, [](SoundChannel& channel) { channel.Stop(); });
}

void SoundSystem::Seek(int32_t id, float seconds)
{
    WithOwnChannel(this, id, [&](SoundChannel& channel) { channel.Seek(seconds); });
}

void SoundSystem::SetVolume(int32_t id, float volume)
{
    WithOwnChannel(this, id, [&](SoundChannel& channel) { channel.SetVolume(volume); });
}

void SoundSystem::SetVolumeAll(float volume)
{
    // The volume is not remembered here: a stream opened later starts with the one given to
    // OpenStream.
    WithEachOwnChannel(this, [&](SoundChannel& channel) { channel.SetVolume(volume); });
}

void SoundSystem::SetPan(int32_t id, float pan)
{
    WithOwnChannel(this, id, [&](SoundChannel& channel) { channel.SetPan(pan); });
}

void SoundSystem::SetPanAll(float pan)
{
    WithEachOwnChannel(this, [&](SoundChannel& channel) { channel.SetPan(pan); });
}

void SoundSystem::SetMasterVolume(float volume)
{
    // Acts on the kit that all sound systems share, not just on this one's channels. 50 gives 127:
    // the product is just under 127.5 and is truncated.
    SoundKit::SetMasterVolume(KitVolume(volume));
}

bool SoundSystem::HasEnded(int32_t id)
{
    auto channel = Table().FindOwned(id, this);
    return channel && channel->HasEnded();
}

int32_t SoundSystem::GetLengthMs(int32_t id)
{
    auto channel = Table().FindOwned(id, this);
    return channel ? channel->GetLengthMs() : 0;
}

std::string SoundSystem::GetRefusal(int32_t id)
{
    // Empty means either that the kit took the stream or that this system has no such id open.
    auto channel = Table().FindOwned(id, this);
    return channel ? channel->GetRefusal() : std::string();
}

std::string SoundSystem::GetFailure(int32_t id)
{
    auto channel = Table().FindOwned(id, this);
    return channel ? channel->GetFailure() : std::string();
}
