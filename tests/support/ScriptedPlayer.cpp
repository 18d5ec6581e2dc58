/*
 * Logs each call as a line and answers at once; only Pause and Play change the state, so Restart
 * leaves a paused player paused.
 */
#include "tests/support/ScriptedPlayer.h"

// The rectangle must not be null, since its size goes into the line.
bool ScriptedPlayer::SetViewportRect(const Rect* rect)
{
    calls.push_back("viewport " + std::to_string(rect->Width()) + "x" + std::to_string(rect->Height()));
    return false;
}

bool ScriptedPlayer::Pause()
{
    calls.push_back("pause");
    state = kStatePaused;
    return true;
}

bool ScriptedPlayer::Play()
{
    calls.push_back("play");
    state = kStatePresenting;
    return true;
}

bool ScriptedPlayer::Restart()
{
    calls.push_back("restart");
    return true;
}

bool ScriptedPlayer::ControlOption(int32_t option, intptr_t* value)
{
    // Only the presence of the value is logged, not its content.
    calls.push_back("option " + std::to_string(option) + (value ? " with value" : ""));
    return optionAnswer;
}
