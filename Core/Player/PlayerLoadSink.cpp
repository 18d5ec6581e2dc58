/*
 * Passes one load's reader callbacks on to the player, adding the id, source and URL given at
 * construction. A failure cause is held in cause_ until OnComplete hands it over.
 */
#include "Core/Player/PlayerLoadSink.h"

#include "Core/Player/LoadSource.h"
#include "Core/Player/Player.h"

PlayerLoadSink::PlayerLoadSink(Player& player, int32_t presentationId, const LoadSource* source,
                               const WideString& url)
    : player_(player), presentationId_(presentationId), source_(source), url_(url)
{
}

void PlayerLoadSink::OnProgress(int32_t, uint32_t count, uint32_t total) { player_.AdvanceLoadProgress(count, total); }

void PlayerLoadSink::OnStarted(HRESULT) { player_.StartLoadProgress(); }

void PlayerLoadSink::OnReady(HRESULT result) { player_.FinishReady(presentationId_, result); }

void PlayerLoadSink::OnFailureCause(const char16_t* cause) { cause_ = WideString(cause ? cause : u""); }

void PlayerLoadSink::OnComplete(HRESULT result)
{
    // Whatever its read saw once aborted, a superseded load says so.
    if (result < 0 && source_ && source_->IsSuperseded())
        cause_ = WideString(LoadSource::kSupersededCause);
    // With a null source_ the player drops whatever stream source it holds; otherwise just a
    // matching one.
    player_.FinishComplete(source_, result, url_, cause_);
}
