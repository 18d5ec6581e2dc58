/*
 * Turns window messages into the input records the player reads. MakeInputRecord sends key and
 * character messages to MakeKeyRecord, which fills in the rest from the keyboard state, and maps
 * the others to a mouse kind or to an empty record. RecordOf then gives the common base pointer
 * for whichever record was made.
 */
#include "Client/Control/ControlInputRecords.h"

#include "Client/Control/VirtualKeyTable.h"

namespace {

class NothingPressed final : public KeyboardState {
public:
    char16_t CharacterOf(uint32_t) override { return 0; }
    uint32_t VirtualKeyOf(char16_t) override { return 0; }
    bool IsDown(uint32_t) override { return false; }
    bool IsCapsLockOn() override { return false; }
};

// A character message carries the character and the key is looked up from it; a key message
// carries the key and the character is looked up. The modifiers are read at the time of this call,
// so it belongs with the handling of the message.
MessageKeyRecord MakeKeyRecord(const WindowMessage& message, KeyboardState& keyboard)
{
    MessageKeyRecord record;
    if (message.message == WindowMessage::kChar) {
        record.kind = InputRecord::kCharacter;
        record.character = static_cast<char16_t>(message.wParam);
        // Only the low byte is the key: an answer of 0x0141 becomes 0x41.
        record.virtualKey = keyboard.VirtualKeyOf(record.character) & 0xFFu;
    } else {
        // Anything but a key press counts as a release here, so the caller must let only the three
        // key messages through.
        record.kind = message.message == WindowMessage::kKeyDown ? InputRecord::kKeyDown : InputRecord::kKeyUp;
        record.virtualKey = static_cast<uint32_t>(message.wParam);
        record.character = keyboard.CharacterOf(record.virtualKey);
    }
    record.shift = keyboard.IsDown(VirtualKeyTable::kShift);
    record.control = keyboard.IsDown(VirtualKeyTable::kControl);
    record.alt = keyboard.IsDown(VirtualKeyTable::kMenu);
    record.capsLock = keyboard.IsCapsLockOn();
    record.keyCode = VirtualKeyTable::VirtualKeyToKeyCode(record.virtualKey);
    return record;
}

int32_t MouseKind(uint32_t message)
{
    switch (message) {
    case WindowMessage::kMouseMove:
        return InputRecord::kMouseMove;
    case WindowMessage::kLeftButtonDown:
        return InputRecord::kLeftButtonDown;
    case WindowMessage::kLeftButtonUp:
    // Losing the capture or the mouse leaving the window is reported as a release, so that a press
    // does not stay held when the real release goes elsewhere.
    case WindowMessage::kCaptureChanged:
    case WindowMessage::kMouseLeave:
        return InputRecord::kLeftButtonUp;
    case WindowMessage::kLeftButtonDoubleClick:
        return InputRecord::kLeftDoubleClick;
    default:
        return 0;
    }
}

} // namespace

KeyboardState& NoKeyboard()
{
    static NothingPressed& keyboard = *new NothingPressed;
    return keyboard;
}

int32_t MessageKeyRecord::GetModifier(int32_t which) const
{
    // MakeKeyRecord leaves extraModifier at 0, so this modifier reads 0 unless someone sets the
    // field.
    constexpr int32_t kExtra = 5;
    switch (which) {
    case kShift:
        return shift ? 1 : 0;
    case kControl:
        return control ? 1 : 0;
    case kAlt:
        return alt ? 1 : 0;
    case kCapsLock:
        return capsLock ? 1 : 0;
    case kExtra:
        return extraModifier;
    default:
        return 0;
    }
}

ControlInputRecord MakeInputRecord(const WindowMessage& message, KeyboardState& keyboard)
{
    if (message.message == WindowMessage::kKeyDown || message.message == WindowMessage::kKeyUp ||
        message.message == WindowMessage::kChar)
        return MakeKeyRecord(message, keyboard);
    const int32_t kind = MouseKind(message.message);
    if (kind == 0)
        return std::monostate{};
    return MouseInputRecord(kind, WindowMessage::PointX(message.lParam), WindowMessage::PointY(message.lParam));
}

// The pointer refers into the variant and is good only while that record lives and is not
// reassigned.
const InputRecord* RecordOf(const ControlInputRecord& record)
{
    if (const auto* key = std::get_if<MessageKeyRecord>(&record))
        return key;
    return std::get_if<MouseInputRecord>(&record);
}
