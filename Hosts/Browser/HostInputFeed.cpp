/*
 * Turns a window message into an input record and updates the shared pointer or key state before
 * the player gets it; a message that yields no record leaves state and player untouched.
 */
#include "Hosts/Browser/HostInputFeed.h"

#include "Core/Event/MouseInputRecord.h"
#include "Core/Player/IPlayer.h"

void FeedInput(IPlayer& player, HostInputState& state, KeyboardState& keyboard, const WindowMessage& message)
{
    const std::unique_ptr<InputRecord> record = MakeInputRecord(message, keyboard);
    if (!record)
        return;
    // Tested before the category, so a leave stores kOutside and not a record's coordinates.
    if (message.message == WindowMessage::kMouseLeave) {
        state.SetPointer(HostInputState::kOutside, HostInputState::kOutside);
    } else if (record->GetCategory() == InputRecord::kMouseCategory) {
        const auto& mouse = static_cast<const MouseInputRecord&>(*record);
        state.SetPointer(mouse.GetX(), mouse.GetY());
    } else if (record->GetKind() != InputRecord::kCharacter) {
        const auto& key = static_cast<const KeyInputRecord&>(*record);
        state.SetKeyDown(key.GetKeyCode(), record->GetKind() == InputRecord::kKeyDown);
    }
    player.ProcessInput(record.get());
}
