#pragma once
// The windowed host's loop, one event at a time: what the window tells goes
// to the player (input, a new size, exposure, the pause key), and the
// cursor the player asked for is shown over the window.
#include "Core/Utility/Rect.h"

#include <cstdint>

class ConsolePlayerHost;
class HostWindow;
class IPlayer;

class HostWindowPump {
public:
    HostWindowPump(HostWindow& window, IPlayer& player, ConsolePlayerHost& host);

    // Waits at most timeoutMs for the window's next event and handles it;
    // false once the window was closed.
    bool Step(int32_t timeoutMs);
    // The window's client rectangle as last given to the player.
    const Rect& GetClientRect() const { return client_; }

private:
    HostWindow& window_;
    IPlayer& player_;
    ConsolePlayerHost& host_;
    Rect client_;
    bool playing_ = true;
};
