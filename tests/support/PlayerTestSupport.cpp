/*
 * Owns a player for a test, and blocks the control thread inside a listener callback. OnCommand
 * sets held_ and waits for open_, both guarded by lock_ and announced through changed_; a test
 * calls WaitUntilHeld, posts its commands, then calls Open.
 */
#include "tests/support/PlayerTestSupport.h"

#include <chrono>

CreatedPlayer::CreatedPlayer(PlayerOptions options) : player(CreatePlayer(std::move(options))) {}

CreatedPlayer::~CreatedPlayer()
{
    Destroy();
}

void CreatedPlayer::Destroy()
{
    if (!destroyed_)
        player->Destroy();
    destroyed_ = true;
}

ControlThreadGate::ControlThreadGate(IPlayer& player) : player_(player)
{
    player_.RegisterControllerListener(2, &ControlThreadGate::OnCommand, this, &listenerId_);
}

ControlThreadGate::~ControlThreadGate()
{
    // Opened first, so that a callback still waiting can return before the listener is removed.
    Open();
    player_.UnregisterControllerListener(listenerId_);
}

void ControlThreadGate::OnCommand(int32_t, RefCounted*, int32_t, void* self)
{
    auto* gate = static_cast<ControlThreadGate*>(self);
    std::unique_lock hold(gate->lock_);
    gate->held_ = true;
    gate->changed_.notify_all();
    // Bounded, so a broken test fails instead of hanging the thread.
    gate->changed_.wait_for(hold, std::chrono::seconds(60), [gate] { return gate->open_; });
}

bool ControlThreadGate::WaitUntilHeld()
{
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(60), [this] { return held_; });
}

void ControlThreadGate::Open()
{
    std::lock_guard hold(lock_);
    // Nothing sets this back to false, so later callbacks do not wait.
    open_ = true;
    changed_.notify_all();
}
