#pragma once
// Pieces the player tests share: the player owned by a test, and a gate
// that holds the control thread inside one command while the test posts
// more behind it.
#include "Core/Player/Player.h"
#include "tests/support/RecordingPlayerHost.h"

#include <condition_variable>
#include <memory>
#include <mutex>

struct PlayerDeleter {
    void operator()(IPlayer* player) const { DestroyPlayer(player); }
};
using PlayerPtr = std::unique_ptr<IPlayer, PlayerDeleter>;

inline Player* AsPlayer(const PlayerPtr& player)
{
    return static_cast<Player*>(player.get());
}

// A player with a recording host, destroyed with the object. Create runs
// OnCreate, so a derived rig can first build what its options refer to.
class CreatedPlayer {
public:
    explicit CreatedPlayer(PlayerOptions options);
    virtual ~CreatedPlayer();
    CreatedPlayer(const CreatedPlayer&) = delete;
    CreatedPlayer& operator=(const CreatedPlayer&) = delete;

    bool Create() { return player->OnCreate(nullptr, sharedHost); }
    // Once; a derived rig calls it before its own members go.
    void Destroy();

    const std::shared_ptr<RecordingPlayerHost> sharedHost = std::make_shared<RecordingPlayerHost>();
    RecordingPlayerHost& host = *sharedHost;
    PlayerPtr player;

private:
    bool destroyed_ = false;
};

// Registered as a controller listener, it stops the control thread at the
// next command it takes until Open; later commands pass freely.
class ControlThreadGate {
public:
    explicit ControlThreadGate(IPlayer& player);
    ~ControlThreadGate();
    ControlThreadGate(const ControlThreadGate&) = delete;
    ControlThreadGate& operator=(const ControlThreadGate&) = delete;

    // Waits until the control thread is held.
    bool WaitUntilHeld();
    void Open();

private:
    static void OnCommand(int32_t, RefCounted*, int32_t, void* self);

    IPlayer& player_;
    int32_t listenerId_ = 0;
    std::mutex lock_;
    std::condition_variable changed_;
    bool held_ = false;
    bool open_ = false;
};
