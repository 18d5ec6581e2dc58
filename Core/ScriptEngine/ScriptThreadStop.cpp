#include "Core/ScriptEngine/ScriptThreadStop.h"

#include "Core/ScriptEngine/SpiderMonkey.h"

#include <utility>

namespace {

thread_local std::shared_ptr<ScriptThreadStop> tStop;

}  // namespace

std::shared_ptr<ScriptThreadStop> ScriptThreadStop::OfThisThread()
{
    if (!tStop)
        tStop = std::make_shared<ScriptThreadStop>();
    return tStop;
}

void ScriptThreadStop::Install(std::shared_ptr<ScriptThreadStop> stop)
{
    tStop = std::move(stop);
}

void ScriptThreadStop::Request() noexcept
{
    requested_.store(true, std::memory_order_release);
    // The context stays while the lock is held: its owner detaches it under
    // the lock before destroying it. The request is the one call the engine
    // allows from another thread.
    std::lock_guard<std::mutex> hold(lock_);
    if (context_)
        JS_RequestInterruptCallback(context_);
}

void ScriptThreadStop::Attach(JSContext* context) noexcept
{
    std::lock_guard<std::mutex> hold(lock_);
    context_ = context;
}

void ScriptThreadStop::Detach() noexcept
{
    std::lock_guard<std::mutex> hold(lock_);
    context_ = nullptr;
}
