/*
 * Answers script requests by passing them to the player's host, or by reading the viewport and the
 * active presentation. Calls that wait for the user, script error reports among them, go through
 * WaitingForUser so that they run outside the frame lock. Cursor calls give 0 while no
 * presentation is active. The host pointer and the viewport and activePresentation functions must
 * be set; outsideFrameLock may be empty.
 */
#include "Core/Player/PlayerScriptHosts.h"

#include "Core/Player/PlayerHost.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/Rect.h"

// The call must be finished when this returns, because callers capture arguments and results by
// reference. So outsideFrameLock has to run the function before returning, not queue it for later.
template <typename Call>
void PlayerScriptHosts::WaitingForUser(Call&& call)
{
    if (player_.outsideFrameLock)
        player_.outsideFrameLock(std::function<void()>(std::forward<Call>(call)));
    else
        call();
}

void PlayerScriptHosts::Alert(const WideString& text)
{
    WaitingForUser([&] { player_.host->Alert(text.GetText()); });
}

void PlayerScriptHosts::Output(const WideString& text)
{
    player_.host->DebugOutput(text.GetText());
}

void PlayerScriptHosts::Beep()
{
    player_.host->Beep();
}

bool PlayerScriptHosts::Navigate(const WideString& url, int32_t flags, const WideString& target,
                                 const WideString& postData, const WideString& headers)
{
    return player_.host->OpenUrl(url.GetText(), flags, target.GetText(), postData.GetText(), headers.GetText());
}

void PlayerScriptHosts::ExternalCommand(const WideString& command, const WideString& parameter)
{
    player_.host->ExternalCommand(command.GetText(), parameter.GetText());
}

bool PlayerScriptHosts::Confirm(const WideString& text)
{
    bool answer = false;
    WaitingForUser([&] { answer = player_.host->Confirm(text.GetText()); });
    return answer;
}

void PlayerScriptHosts::Prompt(const WideString& text, const WideString& defaultText, int32_t capacity,
                               char16_t* buffer)
{
    WaitingForUser([&] { player_.host->Prompt(text.GetText(), defaultText.GetText(), capacity, buffer); });
}

void PlayerScriptHosts::ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                                          const WideString& fileName, int32_t reserved2, int32_t line)
{
    WaitingForUser([&] {
        player_.host->ScriptError(errorNumber, reserved, message.GetText(), fileName.GetText(), reserved2, line);
    });
}

void PlayerScriptHosts::GetPosition(int32_t* x, int32_t* y)
{
    int32_t windowX = 0;
    int32_t windowY = 0;
    if (!player_.host->GetCursorPos(&windowX, &windowY)) {
        // Zeroed again in case the failed query wrote to them. The viewport offset still comes off
        // below, so with the viewport's left at 100 the script then reads x as -100.
        windowX = 0;
        windowY = 0;
    }
    const Rect viewport = player_.viewport();
    // Turns window coordinates into viewport ones: window x 250 with left 100 gives 150. Either
    // pointer may be null.
    if (x)
        *x = windowX - viewport.left;
    if (y)
        *y = windowY - viewport.top;
}

int32_t PlayerScriptHosts::GetCursor()
{
    CPresentation* presentation = player_.activePresentation();
    return presentation ? presentation->GetTarget(CPresentation::kCursorCurrent) : 0;
}

int32_t PlayerScriptHosts::SetCursor(int32_t cursor)
{
    CPresentation* presentation = player_.activePresentation();
    if (!presentation)
        return 0;
    // Read before the change, since setting the script cursor can alter the current one.
    const int32_t previous = presentation->GetTarget(CPresentation::kCursorCurrent);
    // The host is given what SetTarget returns, not the cursor the script asked for, so the
    // presentation has the last word.
    player_.host->SetCursor(presentation->SetTarget(CPresentation::kCursorScript, cursor));
    return previous;
}

int32_t PlayerScriptHosts::GetCursorOverride()
{
    CPresentation* presentation = player_.activePresentation();
    return presentation ? presentation->GetTarget(CPresentation::kCursorOverride) : 0;
}

// Stores the override in the presentation and returns the former one; unlike SetCursor, it does
// not pass a cursor to the host.
int32_t PlayerScriptHosts::SetCursorOverride(int32_t cursor)
{
    CPresentation* presentation = player_.activePresentation();
    if (!presentation)
        return 0;
    const int32_t previous = presentation->GetTarget(CPresentation::kCursorOverride);
    presentation->SetTarget(CPresentation::kCursorOverride, cursor);
    return previous;
}

int32_t PlayerScriptHosts::GetWidth()
{
    const Rect viewport = player_.viewport();
    return viewport.right - viewport.left;
}

int32_t PlayerScriptHosts::GetHeight()
{
    const Rect viewport = player_.viewport();
    return viewport.bottom - viewport.top;
}

bool PlayerScriptHosts::GetKeyState(int32_t key)
{
    return player_.host->GetKeyState(key);
}
