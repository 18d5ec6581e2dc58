#pragma once
// The file reader's sink for one load through a player: progress goes to
// the player as it comes; the ready and complete steps act on this load's
// own presentation and source, whatever load the player has started since.
#include "Common/Code/WideString.h"
#include "Core/TransM/LoadProgressSink.h"

#include <cstdint>

class Player;
class LoadSource;

class PlayerLoadSink final : public LoadProgressSink {
public:
    // `source` is null for a stream the host opened itself.
    PlayerLoadSink(Player& player, int32_t presentationId, const LoadSource* source, const WideString& url);

    void OnProgress(int32_t kind, uint32_t count, uint32_t total) override;
    void OnStarted(HRESULT result) override;
    void OnReady(HRESULT result) override;
    void OnComplete(HRESULT result) override;
    void OnFailureCause(const char16_t* cause) override;

private:
    Player& player_;
    const int32_t presentationId_;
    const LoadSource* const source_;
    const WideString url_;
    WideString cause_;
};
