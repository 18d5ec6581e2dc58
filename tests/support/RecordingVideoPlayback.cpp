/*
 * Wraps the real DirectShow playback so that tests see which transport commands reach it while it
 * still does its work. Installing a ScopedRecordingPlaybacks makes MakeRecording the maker of
 * playbacks. Each wrapper writes play, pause, stop and seek to one shared list and forwards the
 * calls to its own real playback. The wrapper that was last asked to load is remembered, and the
 * state queries are answered from it.
 */
#include "tests/support/RecordingVideoPlayback.h"

#include "Core/Video/VideoDirectShow.h"

#include <mutex>
#include <sstream>

namespace {

// Guards both the command list and g_last. It is not recursive, so code that holds it must not
// call Record.
std::mutex g_lock;
std::vector<std::string> g_commands;
class RecordingVideoPlayback;
// Not owned. It is set by Load and cleared by the destructor of the playback it points to.
RecordingVideoPlayback* g_last = nullptr;

void Record(std::string command)
{
    std::lock_guard hold(g_lock);
    g_commands.push_back(std::move(command));
}

class RecordingVideoPlayback final : public IVideoPlayback {
public:
    RecordingVideoPlayback(IVideoPlaybackOwner& owner, VideoFrameSink& sink)
    {
        real_.Init(&owner, &sink);
    }
    ~RecordingVideoPlayback() override
    {
        // This body runs before real_ is destroyed, so under the lock a query either finishes
        // first or finds null. If another playback has loaded since, g_last is left alone.
        std::lock_guard hold(g_lock);
        if (g_last == this)
            g_last = nullptr;
    }

    void Initialize() override { real_.Initialize(); }
    bool Load(const WideString& source) override
    {
        {
            // The lock covers only the pointer. The real load runs without it, so a command
            // recorded from within the load would not deadlock. The pointer is set first, so a
            // playback whose load fails still counts as the last one.
            std::lock_guard hold(g_lock);
            g_last = this;
        }
        return real_.Load(source);
    }
    void Play() override
    {
        // Recorded before it is forwarded, so the list shows the command even if the real playback
        // does not carry it out.
        Record("play");
        real_.Play();
    }
    void Pause() override
    {
        Record("pause");
        real_.Pause();
    }
    void Stop() override
    {
        Record("stop");
        real_.Stop();
    }
    void Seek(float seconds) override
    {
        std::ostringstream text;
        // The stream's default format drops trailing zeros: 1.5 gives "seek 1.5" and 2.0 gives
        // "seek 2".
        text << "seek " << seconds;
        Record(text.str());
        real_.Seek(seconds);
    }
    void ShowFrame(float seconds) override { real_.ShowFrame(seconds); }
    void Update() override { real_.Update(); }
    void PauseOnce() override { real_.PauseOnce(); }
    void ClearPausedOnce() override { real_.ClearPausedOnce(); }
    bool WasRunningWhenPausedOnce() const override { return real_.WasRunningWhenPausedOnce(); }
    void Uninitialize() override { real_.Uninitialize(); }
    void SetVolume(float percent) override { real_.SetVolume(percent); }
    int32_t GetVolume() const override { return real_.GetVolume(); }
    void SetBalance(float balance) override { real_.SetBalance(balance); }
    int32_t GetBalance() const override { return real_.GetBalance(); }
    void SetLoop(bool loop) override { real_.SetLoop(loop); }
    bool GetLoop() const override { return real_.GetLoop(); }
    void SetRun(bool run) override { real_.SetRun(run); }
    void SetStartOffset(float seconds) override { real_.SetStartOffset(seconds); }
    void SetLocalOrigin(bool local) override { real_.SetLocalOrigin(local); }
    bool IsLoaded() const override { return real_.IsLoaded(); }
    bool HasFailed() const override { return real_.HasFailed(); }
    void Abort() override { real_.Abort(); }
    void Interrupt() override { real_.Interrupt(); }
    void EndInterrupt() override { real_.EndInterrupt(); }

    bool IsPlaying() const { return real_.IsPlaying(); }

private:
    CVideoDirectShow real_;
};

std::unique_ptr<IVideoPlayback> MakeRecording(IVideoPlaybackOwner& owner, VideoFrameSink& sink)
{
    return std::make_unique<RecordingVideoPlayback>(owner, sink);
}

// Runs the answer with the lock held, so the playback can't be destroyed meanwhile. With no last
// playback it returns the value-initialized result, false for bool and 0 for int32_t.
template <typename Answer>
auto OfLast(Answer answer) -> decltype(answer(*g_last))
{
    std::lock_guard hold(g_lock);
    return g_last ? answer(*g_last) : decltype(answer(*g_last)){};
}

}  // namespace

// Keeps the maker that was installed before, for the destructor to put back. The command list is
// shared by the whole process, so it is emptied here to drop what an earlier scope left.
ScopedRecordingPlaybacks::ScopedRecordingPlaybacks() : previous_(VideoPlaybacks::Install(&MakeRecording))
{
    ClearCommands();
}

ScopedRecordingPlaybacks::~ScopedRecordingPlaybacks()
{
    VideoPlaybacks::Install(previous_);
}

std::vector<std::string> ScopedRecordingPlaybacks::Commands() const
{
    std::lock_guard hold(g_lock);
    return g_commands;
}

void ScopedRecordingPlaybacks::ClearCommands()
{
    std::lock_guard hold(g_lock);
    g_commands.clear();
}

bool ScopedRecordingPlaybacks::IsPlaying() const
{
    return OfLast([](RecordingVideoPlayback& last) { return last.IsPlaying(); });
}

int32_t ScopedRecordingPlaybacks::Balance() const
{
    return OfLast([](RecordingVideoPlayback& last) { return last.GetBalance(); });
}

int32_t ScopedRecordingPlaybacks::Volume() const
{
    return OfLast([](RecordingVideoPlayback& last) { return last.GetVolume(); });
}

bool ScopedRecordingPlaybacks::Loop() const
{
    return OfLast([](RecordingVideoPlayback& last) { return last.GetLoop(); });
}
