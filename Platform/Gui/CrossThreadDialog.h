#pragma once
// Modal dialogs and message boxes asked for on a thread other than the UI
// thread: the request runs on the UI thread (through its GLib main context),
// the asking thread waits for the answer. Cancelling ends every wait at once
// with the request's safe answer, closes a box already on screen, and answers
// every later request so too, so that a thread stopped at shutdown never
// hangs on a box nobody will answer.
// The asking thread must hold no lock the UI thread could need while it waits.
#include "Platform/Gui/MessageBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

typedef struct _GMainContext GMainContext;

class CrossThreadDialog {
public:
    // Binds to the calling thread, which is the UI thread, and its main context.
    CrossThreadDialog();
    ~CrossThreadDialog();
    CrossThreadDialog(const CrossThreadDialog&) = delete;
    CrossThreadDialog& operator=(const CrossThreadDialog&) = delete;

    // Runs show on the UI thread and answers what it answered; safeAnswer
    // when cancelled before or while waiting. On the UI thread itself show
    // runs at once (unless cancelled).
    int32_t Run(std::function<int32_t()> show, int32_t safeAnswer);
    // The same for a dialog that tells how to close it while it is on
    // screen: cancelling then closes it too.
    int32_t RunClosable(std::function<int32_t(const DialogCloserSink& closer)> show, int32_t safeAnswer);
    // ShowMessageBox through Run, answering its safe button when cancelled.
    int32_t MessageBox(GuiOwner owner, const std::string& text, const std::string& title, uint32_t style);

    // Ends every wait and answers every later request with its safe answer.
    // Any thread.
    void Cancel();
    bool IsCancelled() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::thread::id uiThread_;
};
