#pragma once
// Dialogs asked for from another thread (the player's control thread, where
// scripts run) are shown on the UI thread, where every window lives; the
// asking thread waits for the answer holding nothing the UI thread needs.
// At shutdown the dialogs are refused and the waits released, so a player
// that is being stopped is never stuck behind a dialog.
#include "Platform/Gui/DialogResponder.h"
#include "Client/Control/UiThreadQueue.h"

#include <functional>
#include <memory>
#include <thread>

class UiThreadDialogs {
public:
    // Made on the UI thread.
    explicit UiThreadDialogs(UiThreadQueue& ui);
    ~UiThreadDialogs();
    UiThreadDialogs(const UiThreadDialogs&) = delete;
    UiThreadDialogs& operator=(const UiThreadDialogs&) = delete;

    // The dialog's answer: at once on the UI thread; from another thread,
    // once the UI thread ran it. `cancelled` when the UI thread can't take
    // it (its queue is closed), while dialogs are refused, or when the wait
    // was released before it ran.
    DialogAnswer Run(std::function<DialogAnswer()> dialog, const DialogAnswer& cancelled);

    // Releases every thread waiting now and answers later dialogs
    // `cancelled` at once, until Accept; dialogs not yet shown are dropped.
    void Refuse();
    void Accept();

private:
    struct Shared;
    struct Call;

    UiThreadQueue& ui_;
    const std::thread::id uiThread_;
    std::shared_ptr<Shared> shared_;
};
