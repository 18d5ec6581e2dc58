#pragma once
// The four hosts through which a player's script worlds reach the page, the
// user and the window: messages and dialogs go to the player's host, the
// cursor and the view come from the player and its active presentation.
// Called on the thread that runs scripts, normally the control thread.
#include "Core/DOM/IScriptHost.h"
#include "Core/DOM/IScriptKeyHost.h"
#include "Core/DOM/IScriptMouseHost.h"
#include "Core/DOM/IScriptWindowHost.h"

#include <functional>

class CPresentation;
class PlayerHost;
struct Rect;

class PlayerScriptHosts : public IScriptHost,
                          public IScriptMouseHost,
                          public IScriptWindowHost,
                          public IScriptKeyHost {
public:
    // What the hosts read of their player.
    struct Player {
        PlayerHost* host;
        std::function<Rect()> viewport;
        std::function<CPresentation*()> activePresentation;
        // Runs a call that waits for the user with no lock held that the
        // host's thread may need.
        std::function<void(const std::function<void()>&)> outsideFrameLock;
    };

    explicit PlayerScriptHosts(Player player) : player_(std::move(player)) {}

    // IScriptHost
    void Alert(const WideString& text) override;
    void Output(const WideString& text) override;
    void Beep() override;
    bool Navigate(const WideString& url, int32_t flags, const WideString& target, const WideString& postData,
                  const WideString& headers) override;
    void ExternalCommand(const WideString& command, const WideString& parameter) override;
    bool Confirm(const WideString& text) override;
    void Prompt(const WideString& text, const WideString& defaultText, int32_t capacity, char16_t* buffer) override;
    void ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                           const WideString& fileName, int32_t reserved2, int32_t line) override;

    // IScriptMouseHost
    void GetPosition(int32_t* x, int32_t* y) override;
    bool GetButtonState(int32_t) override { return false; }
    int32_t GetCursor() override;
    int32_t SetCursor(int32_t cursor) override;
    int32_t GetCursorOverride() override;
    int32_t SetCursorOverride(int32_t cursor) override;

    // IScriptWindowHost
    int32_t GetWidth() override;
    int32_t GetHeight() override;

    // IScriptKeyHost
    bool GetKeyState(int32_t key) override;

private:
    template <typename Call>
    void WaitingForUser(Call&& call);

    Player player_;
};
