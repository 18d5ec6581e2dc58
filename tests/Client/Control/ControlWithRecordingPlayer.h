/*
 * Builds a TuvikClient whose player factory hands out a recording player, and offers a face that
 * logs the calls made on it. The factory stores the new player in the fixture before giving it to
 * the control, so tests can inspect it through a raw pointer. That pointer is null until
 * Activate() has pumped the UI thread, and stale once the control drops its player.
 */
#pragma once
// A control off-screen whose player is a InputRecordingPlayer, and a face that
// keeps what the window asked of it.
#include "Client/Control/TuvikClient.h"
#include "tests/support/InputRecordingPlayer.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/UiThreadPump.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class RecordingFace : public IControlFace {
public:
    struct Point {
        int32_t x;
        int32_t y;
        bool operator==(const Point&) const = default;
    };

    HRESULT CreateUserInterface() override { return S_OK; }
    void DestroyUserInterface() override {}
    void ShowDriverWarning() override {}
    void SetErrorTexts(HRESULT, const std::u16string&) override {}
    void UpdateLayout(const Rect&, bool) override {}
    void Repaint() override
    {
        // Counted before the failure is raised, so failing paints are included.
        ++repaints;
        if (repaintFailure)
            repaintFailure();
    }
    void ShowContextMenu(int32_t x, int32_t y) override { menusShown.push_back({x, y}); }
    bool IsContextMenuOpen() const override { return menuOpen; }
    intptr_t RunMenuCommand(int32_t id) override
    {
        commands.push_back(id);
        return commandAnswer;
    }
    void OpenErrorHelp() override { ++helpOpened; }

    std::vector<Point> menusShown;
    std::vector<int32_t> commands;
    intptr_t commandAnswer = 0;
    int32_t helpOpened = 0;
    bool menuOpen = false;
    int32_t repaints = 0;
    // Raises what a failing paint raises; none: the paint succeeds.
    std::function<void()> repaintFailure;
};

class ControlWithRecordingPlayer : public ::testing::Test {
protected:
    ControlWithRecordingPlayer()
    {
        TuvikClientOptions options;
        // The factory captures the fixture, which is why the control must not outlive it.
        options.makePlayer = [this](bool) {
            player = new InputRecordingPlayer;
            return player;
        };
        control = std::make_unique<TuvikClient>(std::move(options));
    }
    ~ControlWithRecordingPlayer() override
    {
        // Runs while the face and the root still exist.
        control->Close();
        control.reset();
    }

    // Activates the control off-screen and waits for its player.
    void Activate()
    {
        control->InPlaceActivate(nullptr, Rect{0, 0, 64, 48});
        // A timeout here ends this helper but not the calling test.
        ASSERT_TRUE(PumpUntil([&] { return control->GetPlayer() != nullptr; }));
    }

    ScopedTuvikRoot root;
    RecordingFace face;
    // Owned by the control.
    InputRecordingPlayer* player = nullptr;
    std::unique_ptr<TuvikClient> control;
};
