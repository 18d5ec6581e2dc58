#include "Core/Player/PlayerLoadSink.h"

#include "Core/Player/Player.h"

PlayerLoadSink::PlayerLoadSink(Player& player, int32_t presentationId, const LoadSource* source)
    : player_(player), presentationId_(presentationId), source_(source)
{
}

void PlayerLoadSink::OnProgress(int32_t, uint32_t count, uint32_t total) { player_.AdvanceLoadProgress(count, total); }

void PlayerLoadSink::OnStarted(HRESULT) { player_.StartLoadProgress(); }

void PlayerLoadSink::OnReady(HRESULT result) { player_.FinishReady(presentationId_, result); }

void PlayerLoadSink::OnComplete(HRESULT result) { player_.FinishComplete(source_, result); }
