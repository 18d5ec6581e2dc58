/*
 * Each step shows a changed cursor, then waits for one window event and passes it to the player;
 * the caller repeats Step until it returns false. Whether the player is paused is kept here in
 * playing_, not asked of the player.
 */
#include "Hosts/Browser/HostWindowPump.h"

#include "Core/Player/IPlayer.h"
#include "Hosts/Browser/ConsolePlayerHost.h"
#include "Hosts/Browser/HostInputFeed.h"
#include "Hosts/Browser/HostWindow.h"

HostWindowPump::HostWindowPump(HostWindow& window, IPlayer& player, ConsolePlayerHost& host)
    : window_(window), player_(player), host_(host), client_(window.ClientRect())
{
}

bool HostWindowPump::Step(int32_t timeoutMs)
{
    // The player asks on its own thread; X is spoken on this one.
    if (host_.GetCursor() != window_.GetCursor())
        window_.SetCursor(host_.GetCursor());
    // The cursor is compared before this wait, so one the player asks for meanwhile is shown at
    // the next step.
    switch (window_.Next(timeoutMs)) {
    case HostWindow::Event::Resized:
        client_ = window_.ClientRect();
        player_.SetViewportRect(&client_);
        break;
    case HostWindow::Event::Exposed:
        player_.Redraw(false);
        break;
    case HostWindow::Event::TogglePause:
        playing_ = !playing_;
        if (playing_)
            player_.Play();
        else
            player_.Pause();
        break;
    case HostWindow::Event::Closed:
        return false;
    case HostWindow::Event::Input:
        FeedInput(player_, host_.Input(), window_.Keyboard(), window_.Message());
        break;
    case HostWindow::Event::Idle:
        break;
    }
    return true;
}
