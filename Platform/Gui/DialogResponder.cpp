#include "Platform/Gui/DialogResponder.h"

#include <glib-object.h>

#include <mutex>
#include <utility>

namespace {
// The responder is the process's, not one module's: a program that loads
// the engine library has its own copy of this code, and a responder it
// installs must answer the library's dialogs too. The slot is kept where
// every copy finds it, on a type of the one GObject library in the process.
struct ResponderSlot {
    std::mutex lock;
    DialogResponder responder;
};

ResponderSlot& SharedSlot()
{
    static ResponderSlot* const slot = [] {
        const GQuark key = g_quark_from_static_string("tuvik-dialog-responder");
        auto* found = static_cast<ResponderSlot*>(g_type_get_qdata(G_TYPE_OBJECT, key));
        if (!found) {
            // Kept for the process's life: any module may still reach it.
            found = new ResponderSlot;
            g_type_set_qdata(G_TYPE_OBJECT, key, found);
        }
        return found;
    }();
    return *slot;
}

// Each module finds the slot while it is loaded, before any thread of its
// own can race another module for it.
[[maybe_unused]] ResponderSlot& slotAtLoad = SharedSlot();
}  // namespace

DialogResponder CurrentDialogResponder()
{
    ResponderSlot& slot = SharedSlot();
    std::lock_guard<std::mutex> hold(slot.lock);
    return slot.responder;
}

ScopedDialogResponder::ScopedDialogResponder(DialogResponder responder)
{
    ResponderSlot& slot = SharedSlot();
    std::lock_guard<std::mutex> hold(slot.lock);
    previous_ = std::exchange(slot.responder, std::move(responder));
}

ScopedDialogResponder::~ScopedDialogResponder()
{
    ResponderSlot& slot = SharedSlot();
    std::lock_guard<std::mutex> hold(slot.lock);
    slot.responder = std::move(previous_);
}
