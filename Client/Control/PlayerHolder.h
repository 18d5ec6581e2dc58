#pragma once
// The control's one player: made through a factory, torn down through its
// own Destroy and deleted through DestroyPlayer.
#include "Core/Player/IPlayer.h"

#include <functional>

using PlayerFactory = std::function<IPlayer*()>;

class PlayerHolder {
public:
    PlayerHolder() = default;
    ~PlayerHolder() { Release(); }
    PlayerHolder(const PlayerHolder&) = delete;
    PlayerHolder& operator=(const PlayerHolder&) = delete;

    // Deletes a held player first; any failure leaves the holder empty.
    void Create(const PlayerFactory& factory);
    // Destroys a player that was created and not yet destroyed, then
    // deletes it.
    void Release();
    // Stops the player (once); the object stays held.
    void Destroy();
    // Marks a player on which OnCreate ran, so it is destroyed before it goes.
    void MarkCreated() { created_ = true; }

    IPlayer* Get() const { return player_; }
    // The player while it runs: none once it was destroyed.
    IPlayer* Live() const { return created_ ? player_ : nullptr; }
    explicit operator bool() const { return player_ != nullptr; }

private:
    IPlayer* player_ = nullptr;
    bool created_ = false;
};
