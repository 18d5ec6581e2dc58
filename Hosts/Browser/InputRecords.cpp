/*
 * Turns a window message into an input record: the three key messages go to MakeKeyRecord, the
 * rest through MouseKind, and a message that neither knows gives null.
 */
#include "Hosts/Browser/InputRecords.h"

#include "Core/Event/MouseInputRecord.h"
#include "Hosts/Browser/VirtualKeyTable.h"

namespace {

std::unique_ptr<InputRecord> MakeKeyRecord(const WindowMessage& message, KeyboardState& keyboard)
{
    auto record = std::make_unique<MessageKeyRecord>();
    // A character message brings the character and the key is looked up from it; a key message
    // brings the key and the character is looked up.
    if (message.message == WindowMessage::kChar) {
        record->kind = InputRecord::kCharacter;
        record->character = static_cast<char16_t>(message.wParam);
        // Only the low byte is kept as the key: a lookup of 0x0141 leaves 0x41.
        record->virtualKey = keyboard.VirtualKeyOf(record->character) & 0xFFu;
    } else {
        record->kind = message.message == WindowMessage::kKeyDown ? InputRecord::kKeyDown : InputRecord::kKeyUp;
        record->virtualKey = static_cast<uint32_t>(message.wParam);
        record->character = keyboard.CharacterOf(record->virtualKey);
    }
    // Modifiers come from the keyboard's state and not from the message, so that state has to be
    // current when the record is made.
    record->shift = keyboard.IsDown(VirtualKeyTable::kShift);
    record->control = keyboard.IsDown(VirtualKeyTable::kControl);
    record->alt = keyboard.IsDown(VirtualKeyTable::kMenu);
    record->capsLock = keyboard.IsCapsLockOn();
    record->keyCode = VirtualKeyTable::VirtualKeyToKeyCode(record->virtualKey);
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
    // Losing the capture or the pointer counts as a release, so that a press does not stay open.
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

int32_t MessageKeyRecord::GetModifier(int32_t which) const
{
    switch (which) {
    case kShift:
        return shift ? 1 : 0;
    case kControl:
        return control ? 1 : 0;
    case kAlt:
        return alt ? 1 : 0;
    case kCapsLock:
        return capsLock ? 1 : 0;
    default:
        return 0;
    }
}

std::unique_ptr<InputRecord> MakeInputRecord(const WindowMessage& message, KeyboardState& keyboard)
{
    if (message.message == WindowMessage::kKeyDown || message.message == WindowMessage::kKeyUp ||
        message.message == WindowMessage::kChar)
        return MakeKeyRecord(message, keyboard);
    const int32_t kind = MouseKind(message.message);
    if (kind == 0)
        return nullptr;
    // The position is packed, x in the low 16 bits and y in the high: 0x00140032 gives x 50 and y
    // 20.
    const auto point = static_cast<uint32_t>(message.lParam);
    return std::make_unique<MouseInputRecord>(kind, static_cast<int32_t>(point & 0xFFFFu),
                                              static_cast<int32_t>(point >> 16));
}
