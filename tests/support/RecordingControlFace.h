#pragma once
// A control face that keeps a line for each call, in the same sequence as
// a recording player's calls, so a test sees the order of both.
#include "Client/Control/IControlFace.h"
#include "tests/support/RecordingPlayer.h"

#include <memory>

class RecordingControlFace : public IControlFace {
public:
    explicit RecordingControlFace(std::shared_ptr<RecordingPlayer::Log> log, HRESULT createResult = S_OK)
        : log_(std::move(log)), createResult_(createResult)
    {
    }

    HRESULT CreateUserInterface() override;
    void DestroyUserInterface() override { Record("face.DestroyUserInterface"); }
    void ShowDriverWarning() override { Record("face.ShowDriverWarning"); }
    void SetErrorTexts(HRESULT code, const std::u16string& text) override;
    void UpdateLayout(const Rect& position, bool painting) override;
    void Repaint() override { Record("face.Repaint"); }
    void ShowContextMenu(int32_t, int32_t) override { Record("face.ShowContextMenu"); }
    bool IsContextMenuOpen() const override { return false; }
    intptr_t RunMenuCommand(int32_t) override { return Record("face.RunMenuCommand"), 0; }
    void OpenErrorHelp() override { Record("face.OpenErrorHelp"); }

private:
    void Record(std::string name) const;

    std::shared_ptr<RecordingPlayer::Log> log_;
    const HRESULT createResult_;
};
