/*
 * Flattens each input record into plain values a test can inspect once the record is gone, and
 * keeps count of the plays and pauses asked for.
 */
#include "tests/support/InputRecordingPlayer.h"

#include "Core/Event/KeyInputRecord.h"
#include "Core/Event/MouseInputRecord.h"

#include <stdexcept>

bool InputRecordingPlayer::ProcessInput(const InputRecord* record)
{
    // Thrown before anything is stored, so a raising call leaves no entry in inputs.
    if (inputRaises)
        throw std::runtime_error("the player failed");
    Input input;
    input.kind = record->GetKind();
    // Fields of the category not taken keep their zeros.
    if (record->GetCategory() == InputRecord::kKeyCategory) {
        const auto& key = static_cast<const KeyInputRecord&>(*record);
        input.keyCode = key.GetKeyCode();
        input.character = key.GetCharacter();
        input.shift = key.GetModifier(KeyInputRecord::kShift);
    } else {
        const auto& mouse = static_cast<const MouseInputRecord&>(*record);
        input.x = mouse.GetX();
        input.y = mouse.GetY();
    }
    inputs.push_back(input);
    return inputAnswer;
}

bool InputRecordingPlayer::Pause()
{
    ++pauses;
    playing = false;
    return true;
}

bool InputRecordingPlayer::Play()
{
    ++plays;
    playing = true;
    return true;
}
