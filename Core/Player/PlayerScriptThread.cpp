#include "Core/Player/PlayerScriptThread.h"

#include "Common/Code/QVLog.h"

namespace {

constexpr const char16_t* kPlayerScriptThreadSource = u"Core\\Player\\PlayerScriptThread.cpp";

}  // namespace

bool PlayerScriptThread::IsWorldThread() const
{
    return hooks_.onControlThread() || !hooks_.controlThreadRuns();
}

void PlayerScriptThread::RunOnOwnerThread(const std::function<void()>& task)
{
    // Asked on the world thread, the world belongs to a thread that has
    // gone: nothing of it may be touched here.
    if (IsWorldThread() || !hooks_.callOnControlThread(task, waitMs_))
        QVLogMessage(1, kPlayerScriptThreadSource, 22, QVLOG_SCRIPT, u"\"SCRIPT: A call into a script world did not run.\"");
}
