#pragma once
// The player's control as the page host embeds it: created by its ProgID
// through the registry store (registered from the engine library first when
// the store does not know it; the host says which library it loaded), given
// its site, the page's parameters and a place, heard through its connection
// point, called by name through IDispatch, read back through its view and
// handed the messages of the window it shares with the page.
#include "Core/Utility/Rect.h"
#include "Hosts/Browser/ConsolePageSite.h"
#include "Hosts/Browser/HostOptions.h"
#include "Hosts/Browser/HostPage.h"
#include "Platform/Com/OleControl.h"
#include "Client/Control/IControlAuthorNotices.h"
#include "Client/Control/IControlFatalError.h"
#include "Client/Control/IControlLoadFailures.h"
#include "Client/Control/IControlWindowMessages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ControlFailure {
    HRESULT code = 0;
    std::string text;
    // A failed load's cause (may be empty) and URL; empty for a fatal error.
    std::string cause;
    std::string url;
};

class EmbeddedControl {
public:
    explicit EmbeddedControl(ConsoleLines& lines) : lines_(lines) {}
    ~EmbeddedControl() { Close(); }
    EmbeddedControl(const EmbeddedControl&) = delete;
    EmbeddedControl& operator=(const EmbeddedControl&) = delete;

    // The engine library's own registration of the control; the library's
    // version becomes the installed client version when no install
    // recorded one.
    static HRESULT Register(const std::string& engineLibrary, std::string& error);

    // False, with the reason in `error`, when the control cannot be made.
    bool Create(const std::string& engineLibrary, std::string& error);
    // Loads the page's parameters, gives the site and activates the control
    // in the window (null: off-screen) at the position.
    bool Embed(const HostPage& page, OleWindowHandle window, const Rect& position, std::string& error);
    void Move(const Rect& position);
    // A message of the page's window, the keys' with the keyboard's state;
    // true when the control handled it.
    bool Deliver(const WindowMessage& message, KeyboardState* keyboard);
    // The shell's notice that the page's window was activated.
    void DeliverWindowActivated();

    // The control's state property (the player's: 2 playing, 3 paused, 4
    // failed); -1 when the control does not answer.
    int32_t State();
    // Sets the control's pause property to the opposite of what it reads,
    // as its menu's Pause does; the call's line.
    std::string TogglePause();
    // The control reported its presentation loaded.
    bool Presenting() const { return sink_ && sink_->Presenting(); }
    // The loads the control reported complete, its page's own among them.
    int LoadsCompleted() const { return sink_ ? sink_->LoadsCompleted() : 0; }
    int64_t FramesDrawn();
    // The control pauses its player at the frames-th frame of the
    // presentation it loaded last: counted from its first frame when it
    // loaded once countFrom frames had been drawn or later, else from now.
    bool StopAfter(int64_t frames, int64_t countFrom);
    // The control failed and shows its error.
    bool Failed();
    // The control reported a load failed (its player goes on).
    bool LoadFailed() const { return sink_ && sink_->LoadFailed(); }
    // The control's fatal error: its code and the text its error page
    // shows; none while it has none.
    std::optional<ControlFailure> FatalError();
    // The oldest load failure the control kept and the host has not taken.
    std::optional<ControlFailure> TakeLoadFailure();
    // The oldest notice of the presentation's mistakes not yet taken.
    std::optional<std::string> TakeAuthorNotice();
    // The call's line: its result, or the code the control answered.
    std::string Call(const HostCall& call);
    bool Draw(int32_t width, int32_t height, std::vector<uint8_t>& pixels);
    void Close();

private:
    // A property that reads as a number; none when the control does not
    // answer.
    std::optional<int32_t> NumberProperty(const char16_t* name);

    ConsoleLines& lines_;
    ComPtr<IOleObject> control_;
    ComPtr<IDispatch> dispatch_;
    ComPtr<IViewObject> view_;
    ComPtr<IControlWindowMessages> messages_;
    ComPtr<IControlFatalError> fatalError_;
    ComPtr<IControlLoadFailures> loadFailures_;
    ComPtr<IControlAuthorNotices> authorNotices_;
    ComPtr<IConnectionPoint> point_;
    ComPtr<ConsoleEventSink> sink_;
    uint32_t cookie_ = 0;
};
