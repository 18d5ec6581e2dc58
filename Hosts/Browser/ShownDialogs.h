#pragma once
// The dialogs the page host shows in its window, which the window's close
// ends: each one on the screen is closed, answered as cancelled, and every
// later one is answered so at once, unseen. The UI thread only.
#include "Platform/Gui/MessageBox.h"

#include <cstdint>
#include <functional>
#include <map>

class ShownDialogs {
public:
    ShownDialogs() = default;
    ShownDialogs(const ShownDialogs&) = delete;
    ShownDialogs& operator=(const ShownDialogs&) = delete;

    // Told how to close one dialog while it is on the screen.
    DialogCloserSink Track();
    // The window closes.
    void EndAll();
    bool Ended() const { return ended_; }

private:
    bool ended_ = false;
    uint64_t next_ = 0;
    std::map<uint64_t, std::function<void()>> open_;
};
