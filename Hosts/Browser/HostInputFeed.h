#pragma once
// Hands one window message to the player as the control would: the host's
// pointer and key state follow it, then its input record goes to the
// player.
#include "Hosts/Browser/HostInputState.h"
#include "Hosts/Browser/InputRecords.h"
#include "Hosts/Browser/WindowMessage.h"

class IPlayer;

void FeedInput(IPlayer& player, HostInputState& state, KeyboardState& keyboard, const WindowMessage& message);
