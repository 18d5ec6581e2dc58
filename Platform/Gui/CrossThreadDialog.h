#pragma once
// Modal dialogs and message boxes asked for on a thread other than the UI
// thread: the request is handed to the UI thread, the asking thread waits
// for the answer holding nothing. Cancelling (a stop, a shutdown) ends every
// wait at once with the request's safe answer, closes a box already on
// screen, and refuses every later request until Accept, so that a thread
// being stopped never hangs on a box nobody will answer.
// The asking thread must hold no lock the UI thread could need while it waits.
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class CrossThreadDialog {
public:
    // Hands work to the UI thread; false when it cannot take it. Work it
    // drops without running ends the wait with the safe answer.
    using UiPoster = std::function<bool(std::function<void()> work)>;

    // Binds to the calling thread, which is the UI thread, and hands the
    // requests to its main context.
    CrossThreadDialog();
    // The same, handing the requests over through `post`.
    explicit CrossThreadDialog(UiPoster post);
    ~CrossThreadDialog();
    CrossThreadDialog(const CrossThreadDialog&) = delete;
    CrossThreadDialog& operator=(const CrossThreadDialog&) = delete;

    // Runs show on the UI thread and answers what it answered; safeAnswer
    // when refused, or cancelled before or while waiting. On the UI thread
    // itself show runs at once (unless refused).
    int32_t Run(std::function<int32_t()> show, int32_t safeAnswer);
    // The same for a dialog that tells how to close it while it is on
    // screen: cancelling then closes it too.
    int32_t RunClosable(std::function<int32_t(const DialogCloserSink& closer)> show, int32_t safeAnswer);
    // The same for a dialog whose answer is more than a button.
    DialogAnswer RunForAnswer(std::function<DialogAnswer(const DialogCloserSink& closer)> show,
                              const DialogAnswer& safeAnswer);
    // ShowMessageBox through RunClosable, answering its safe button when
    // cancelled.
    int32_t MessageBox(GuiOwner owner, const std::string& text, const std::string& title, uint32_t style);

    // Ends every wait, closes what is on screen and refuses later requests
    // until Accept. Any thread.
    void Cancel();
    // Takes requests again; those cancelled stay cancelled.
    void Accept();
    bool IsCancelled() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::thread::id uiThread_;
};
