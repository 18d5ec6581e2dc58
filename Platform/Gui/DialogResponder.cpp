#include "Platform/Gui/DialogResponder.h"

#include <mutex>
#include <utility>

namespace {
std::mutex& ResponderLock()
{
    static std::mutex lock;
    return lock;
}

DialogResponder& InstalledResponder()
{
    static DialogResponder responder;
    return responder;
}
}  // namespace

DialogResponder CurrentDialogResponder()
{
    std::lock_guard<std::mutex> hold(ResponderLock());
    return InstalledResponder();
}

ScopedDialogResponder::ScopedDialogResponder(DialogResponder responder)
{
    std::lock_guard<std::mutex> hold(ResponderLock());
    previous_ = std::exchange(InstalledResponder(), std::move(responder));
}

ScopedDialogResponder::~ScopedDialogResponder()
{
    std::lock_guard<std::mutex> hold(ResponderLock());
    InstalledResponder() = std::move(previous_);
}
