/*
 * Keeps the teardown order: the player's own Destroy runs first, only after MarkCreated and once
 * for it, and DestroyPlayer deletes the object afterwards.
 */
#include "Client/Control/PlayerHolder.h"

#include "Core/Player/Player.h"

void PlayerHolder::Create(const PlayerFactory& factory)
{
    Release();
    try {
        player_ = factory();
    } catch (...) {
        player_ = nullptr;
    }
}

void PlayerHolder::Destroy()
{
    if (player_ && created_)
        player_->Destroy();
    created_ = false;
}

void PlayerHolder::Release()
{
    Destroy();
    if (player_)
        DestroyPlayer(player_);
    player_ = nullptr;
}
