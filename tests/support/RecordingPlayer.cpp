/*
 * Writes the calls into a log that outlives the player. The log's readers take its mutex and
 * return copies, and the destructor marks it deleted.
 */
#include "tests/support/RecordingPlayer.h"

#include "Common/Code/Utf8.h"

std::vector<std::string> RecordingPlayer::Log::Names() const
{
    std::lock_guard hold(lock);
    std::vector<std::string> names;
    for (const Call& call : calls)
        names.push_back(call.name);
    return names;
}

std::vector<RecordingPlayer::Call> RecordingPlayer::Log::Calls() const
{
    std::lock_guard hold(lock);
    return calls;
}

std::shared_ptr<PlayerHost> RecordingPlayer::Log::Host() const
{
    std::lock_guard hold(lock);
    // Null once the player is gone, even if others still hold the host, and also when the host
    // itself has expired.
    return deleted ? nullptr : host.lock();
}

RecordingPlayer::~RecordingPlayer()
{
    std::lock_guard hold(log_->lock);
    log_->deleted = true;
}

bool RecordingPlayer::Record(std::string name)
{
    std::lock_guard hold(log_->lock);
    log_->calls.push_back({std::move(name), std::this_thread::get_id()});
    return true;
}

bool RecordingPlayer::OnCreate(void* reserved, std::shared_ptr<PlayerHost> host)
{
    Record("OnCreate");
    {
        // A scope of its own, because Record locks the same non-recursive mutex and the base call
        // should run without it.
        std::lock_guard hold(log_->lock);
        log_->host = host;
    }
    return IdlePlayer::OnCreate(reserved, std::move(host));
}

int32_t RecordingPlayer::Load(const char16_t* url, int32_t)
{
    // A u16string_view cannot be made from null, so a null address is recorded as an empty one.
    Record("Load " + Utf16ToUtf8Lossy(std::u16string_view(url ? url : u"")));
    return loads_ ? 1 : 0;
}

int32_t RecordingPlayer::SetClientMode(int32_t mode)
{
    Record("SetClientMode " + std::to_string(mode));
    return 0;
}
