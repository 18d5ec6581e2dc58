/*
 * Forwards player commands to the playback that the media layer supplies, and stands in for it
 * with neutral answers when there is none. Calls go straight through except in three places:
 * Update turns the completion notice into a return value, and the volume and balance getters
 * convert units.
 */
#include "Core/Component/VideoBackend.h"

// CVideoBuffer declares its sink before its media object, so the sink is built before the playback
// that writes to it and destroyed after it.
CVideoBackend::CVideoBackend(VideoFrameSink& sink) : playback_(VideoPlaybacks::Create(*this, sink)) {}

CVideoBackend::~CVideoBackend() = default;

void CVideoBackend::Initialize()
{
    if (playback_)
        playback_->Initialize();
}

bool CVideoBackend::Load(const WideString& source) { return playback_ && playback_->Load(source); }

void CVideoBackend::Play()
{
    if (playback_)
        playback_->Play();
}

void CVideoBackend::Pause()
{
    if (playback_)
        playback_->Pause();
}

void CVideoBackend::Stop()
{
    if (playback_)
        playback_->Stop();
}

void CVideoBackend::Seek(float seconds)
{
    if (playback_)
        playback_->Seek(seconds);
}

void CVideoBackend::ShowFrame(float seconds)
{
    if (playback_)
        playback_->ShowFrame(seconds);
}

bool CVideoBackend::Update(int32_t)
{
    // Clearing first makes the answer cover this call alone: OnComplete has to arrive while the
    // playback's Update runs to be reported. The time argument is not used.
    completed_ = false;
    if (playback_)
        playback_->Update();
    return completed_;
}

void CVideoBackend::PauseOnce()
{
    if (playback_)
        playback_->PauseOnce();
}

void CVideoBackend::ClearPausedOnce()
{
    if (playback_)
        playback_->ClearPausedOnce();
}

bool CVideoBackend::WasRunningWhenPausedOnce() const { return playback_ && playback_->WasRunningWhenPausedOnce(); }

void CVideoBackend::Uninitialize()
{
    if (playback_)
        playback_->Uninitialize();
}

void CVideoBackend::SetVolume(float percent)
{
    if (playback_)
        playback_->SetVolume(percent);
}

float CVideoBackend::GetVolume() const
{
    const int32_t volume = playback_ ? playback_->GetVolume() : kFullVolume;
    // The playback counts in hundredths below full volume, which is 0: -3000 gives -30 + 100 = 70
    // percent, and 0 gives 100.
    return static_cast<float>(volume) / 100.0f + 100.0f;
}

void CVideoBackend::SetBalance(float balance)
{
    if (playback_)
        playback_->SetBalance(balance);
}

// A playback balance of -2500 is returned as -25; without a playback the answer is 0, the centre.
float CVideoBackend::GetBalance() const { return playback_ ? static_cast<float>(playback_->GetBalance()) * 0.01f : 0.0f; }

void CVideoBackend::SetLoop(bool loop)
{
    if (playback_)
        playback_->SetLoop(loop);
}

bool CVideoBackend::GetLoop() const { return playback_ && playback_->GetLoop(); }

void CVideoBackend::SetRun(bool run)
{
    if (playback_)
        playback_->SetRun(run);
}

void CVideoBackend::SetStartOffset(float seconds)
{
    if (playback_)
        playback_->SetStartOffset(seconds);
}

void CVideoBackend::SetLocalOrigin(bool local)
{
    if (playback_)
        playback_->SetLocalOrigin(local);
}

bool CVideoBackend::IsLoaded() const { return playback_ && playback_->IsLoaded(); }

// Without a playback a load can never succeed.
bool CVideoBackend::HasFailed() const { return !playback_ || playback_->HasFailed(); }

std::string CVideoBackend::TakePlaybackFailure() { return playback_ ? playback_->TakePlaybackFailure() : std::string(); }

void CVideoBackend::Abort()
{
    if (playback_)
        playback_->Abort();
}

void CVideoBackend::Interrupt()
{
    if (playback_)
        playback_->Interrupt();
}

void CVideoBackend::EndInterrupt()
{
    if (playback_)
        playback_->EndInterrupt();
}
