// The control's window: its messages go to the face (menu, error help), to
// the cursor, and as input records to the player.
#include "Client/Control/ControlWindowRouting.h"

#include "Client/Control/ControlErrors.h"
#include "Client/Control/QVCursor.h"
#include "Client/Control/TuvikClient.h"

namespace {
// Restores the keyboard of the message before when the routing ends.
class KeyboardOfMessage {
public:
    // before_ takes the old pointer before the body overwrites the slot. A message handled inside
    // another, as when a menu runs its own message loop, thus gives the outer one its keyboard
    // back, even when an exception ends the routing.
    KeyboardOfMessage(KeyboardState*& slot, KeyboardState* keyboard) : slot_(slot), before_(slot)
    {
        slot_ = keyboard;
    }
    ~KeyboardOfMessage() { slot_ = before_; }
    // A copy would restore the slot a second time, at the wrong moment.
    KeyboardOfMessage(const KeyboardOfMessage&) = delete;
    KeyboardOfMessage& operator=(const KeyboardOfMessage&) = delete;

private:
    KeyboardState*& slot_;
    KeyboardState* before_;
};

bool IsKeyMessage(uint32_t message)
{
    return message == WindowMessage::kKeyDown || message == WindowMessage::kKeyUp || message == WindowMessage::kChar;
}

bool IsPlayerMouseMessage(uint32_t message)
{
    switch (message) {
    case WindowMessage::kMouseMove:
    case WindowMessage::kLeftButtonDown:
    case WindowMessage::kLeftButtonUp:
    case WindowMessage::kLeftButtonDoubleClick:
    case WindowMessage::kCaptureChanged:
    case WindowMessage::kMouseLeave:
        return true;
    default:
        return false;
    }
}

int32_t LowWord(uintptr_t value)
{
    // A command's id is in the low half of wParam; the high half tells where it came from.
    // 0x00010064 gives 100.
    return static_cast<int32_t>(value & 0xFFFFu);
}
} // namespace

// True for the messages the control answers itself, even where RouteWindowMessage then does
// nothing with them. Single messages are listed in the switch; keys, mouse and private messages
// are tested as ranges, both ends included.
bool IsRoutedWindowMessage(uint32_t message)
{
    switch (message) {
    case WindowMessage::kPaint:
    case WindowMessage::kEraseBackground:
    case WindowMessage::kSetCursor:
    case WindowMessage::kDisplayChange:
    case WindowMessage::kHitTest:
    case WindowMessage::kCommand:
    case WindowMessage::kCaptureChanged:
    case WindowMessage::kMouseLeave:
    case WindowMessage::kHotKey:
        return true;
    default:
        break;
    }
    return (message >= WindowMessage::kKeyDown && message <= WindowMessage::kLastKeyMessage) ||
           (message >= WindowMessage::kMouseMove && message <= WindowMessage::kLastMouseMessage) ||
           (message >= WindowMessage::kFirstPrivate && message <= WindowMessage::kLastPrivate);
}

// Returns false, with result 0, for a message that is not routed. For a routed one it returns true
// even after an exception, and result then keeps the 1 set before the call.
bool TuvikClient::OnWindowMessage(const WindowMessage& message, KeyboardState* keyboard, intptr_t& result)
{
    result = 0;
    if (!IsRoutedWindowMessage(message.message))
        return false;
    const KeyboardOfMessage scope(keyboard_, keyboard);
    result = 1;
    try {
        result = RouteWindowMessage(message);
    } catch (...) {
        // The window answers as far as it got.
    }
    return true;
}

// The same routing for a caller that wants an HRESULT: S_FALSE for a message not routed, S_OK for
// a routed one, kControlFailure with answer 0 after an exception. It sets no keyboard, so key and
// mouse input goes out with NoKeyboard() unless an outer OnWindowMessage has one in place.
HRESULT TuvikClient::HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result)
{
    intptr_t answer = 0;
    HRESULT hr = S_FALSE;
    try {
        if (IsRoutedWindowMessage(message)) {
            answer = RouteWindowMessage({message, wParam, lParam});
            hr = S_OK;
        }
    } catch (...) {
        answer = 0;
        hr = kControlFailure;
    }
    if (result)
        *result = answer;
    return hr;
}

// The control and its face come first, then the player. Cases that return end the message here;
// those that break let it go on to a live player.
intptr_t TuvikClient::RouteWindowMessage(const WindowMessage& message)
{
    intptr_t result = 1;
    switch (message.message) {
    case WindowMessage::kPaint:
        Repaint();
        return 0;
    case WindowMessage::kCommand:
        return face_ ? face_->RunMenuCommand(LowWord(message.wParam)) : result;
    case WindowMessage::kLeftButtonDown:
        if (fatalError_ != 0 && face_)
            face_->OpenErrorHelp();
        // This 0 stands only when no player takes the message; otherwise the answer of
        // PassInputToPlayer replaces it.
        result = 0;
        break;
    case WindowMessage::kRightButtonDown:
        if (face_)
            face_->ShowContextMenu(WindowMessage::PointX(message.lParam), WindowMessage::PointY(message.lParam));
        return 0;
    case WindowMessage::kHotKey:
        return 0;
    default:
        // The progress and external-command messages come to the UI thread
        // as calls of their own: as messages they change nothing.
        break;
    }
    IPlayer* player = holder_.Live();
    // While the context menu is open, neither input nor cursor changes reach the player.
    if (!player || (face_ && face_->IsContextMenuOpen()))
        return result;
    if (message.message == WindowMessage::kSetCursor) {
        ApplyCursor();
        return result;
    }
    if (IsKeyMessage(message.message) || IsPlayerMouseMessage(message.message))
        return PassInputToPlayer(*player, message);
    return result;
}

// Updates the control's own record of the input, then hands it to the player. The answer is 0 when
// the player has dealt with it and 1 otherwise, including when there is nothing to hand over.
intptr_t TuvikClient::PassInputToPlayer(IPlayer& player, const WindowMessage& message)
{
    switch (message.message) {
    case WindowMessage::kLeftButtonDown:
        trackingLeave_ = true;
        break;
    case WindowMessage::kLeftButtonUp:
        trackingLeave_ = false;
        break;
    case WindowMessage::kKeyDown:
    case WindowMessage::kKeyUp:
        // The host's key table is updated before the player sees the input, so that code asking
        // for a key's state during ProcessInput finds the new one. Character messages do not touch
        // the table.
        host_->Keys().Set(static_cast<uint32_t>(message.wParam), message.lParam,
                          message.message == WindowMessage::kKeyDown);
        break;
    case WindowMessage::kMouseLeave:
        // Only a press asks to hear of the leave, and it is heard once.
        if (!trackingLeave_)
            return 1;
        trackingLeave_ = false;
        break;
    default:
        break;
    }
    const ControlInputRecord record = MakeInputRecord(message, keyboard_ ? *keyboard_ : NoKeyboard());
    const InputRecord* input = RecordOf(record);
    // A message for which no input record exists is left unhandled.
    if (!input)
        return 1;
    return player.ProcessInput(input) ? 1 : 0;
}

void TuvikClient::ApplyCursor()
{
    QVCursor::SetCursor(QVCursor::GetCurrentCursor(), window_);
}

// Applies the cursor under the same conditions as the kSetCursor message, but with its own catch,
// because it does not pass through the guarded entry points above.
void TuvikClient::OnCursorMessage()
{
    try {
        if (holder_.Live() && !(face_ && face_->IsContextMenuOpen()))
            ApplyCursor();
    } catch (...) {
        // No cursor table yet: the window keeps its cursor.
    }
}
