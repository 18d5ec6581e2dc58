/*
 * Keeps a process-wide table, keyed by thread id, of the controls that want to hear about
 * activation, and passes window and shell notices on to them. Register and Unregister edit the
 * table under one lock, and each notice copies the calling thread's list under that lock, then
 * calls the controls with the lock free. A notice therefore reaches only controls registered on
 * the thread that delivers it.
 */
#include "Client/Control/ActivationHooks.h"

#include "Common/Code/QVLog.h"
#include "Platform/Gui/WindowFocus.h"
#include "Client/Control/ControlSource.h"
#include "Client/Control/WindowMessage.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Controls = std::vector<ActivationHooks::Control*>;

// Never destroyed: a control whose thread was let go at exit still leaves.
std::mutex& tableLock = *new std::mutex;
std::map<std::thread::id, Controls>& Table()
{
    // The heap object is reached through a static reference, so no destructor runs for it at exit
    // and late calls to Unregister still find a table.
    static std::map<std::thread::id, Controls>& table = *new std::map<std::thread::id, Controls>;
    return table;
}

// A copy of the thread's controls: a control may leave while they are told.
Controls ThreadControls()
{
    std::lock_guard hold(tableLock);
    const auto entry = Table().find(std::this_thread::get_id());
    return entry == Table().end() ? Controls() : entry->second;
}

// An exception from a control ends the round here instead of passing into the window loop:
// controls later in the list are not told and the log record is not written.
template <typename Notice>
intptr_t Guarded(Notice notice)
{
    try {
        notice();
    } catch (...) {
    }
    return 0;
}
} // namespace

void ActivationHooks::Register(Control& control)
{
    {
        // The lock ends with this block, before OnActivation runs, because the mutex is not
        // recursive and a control that calls back into the table would otherwise deadlock.
        std::lock_guard hold(tableLock);
        Table()[std::this_thread::get_id()].push_back(&control);
    }
    // An empty answer means the state is not known, and the control is then told nothing.
    const std::optional<bool> active = WindowFocus::IsTopLevelActive(control.ActivationWindow());
    if (active)
        control.OnActivation(*active);
}

void ActivationHooks::Unregister(Control& control)
{
    // Looked for in every thread's entry: a control closed from another
    // thread than its own must not stay behind in its thread's list.
    std::lock_guard hold(tableLock);
    for (auto entry = Table().begin(); entry != Table().end(); ++entry) {
        Controls& controls = entry->second;
        const auto found = std::find(controls.begin(), controls.end(), &control);
        if (found == controls.end())
            continue;
        // Erasing here does not disturb the loop, since the function returns right after. One call
        // removes one registration.
        controls.erase(found);
        if (controls.empty())
            Table().erase(entry);
        return;
    }
}

intptr_t ActivationHooks::WindowMessageNotice(uint32_t message, uintptr_t wParam)
{
    if (message != WindowMessage::kActivateApp)
        return 0;
    return Guarded([&] {
        const Controls controls = ThreadControls();
        if (controls.empty())
            return;
        const bool active = wParam != 0;
        for (Control* control : controls)
            control->OnActivation(active);
        QVLogMessage(1, kControlSource, 152, QVLOG_CLIENT, u"\"LOGID_CONTROLFRAMEWINDOWACTIVATION\"",
                     active ? 1 : 0);
    });
}

intptr_t ActivationHooks::ShellNotice(int32_t code)
{
    if (code != WindowMessage::kShellWindowActivated)
        return 0;
    return Guarded([] {
        const Controls controls = ThreadControls();
        if (controls.empty())
            return;
        // This notice only ever reports an activation; deactivation comes through
        // WindowMessageNotice.
        for (Control* control : controls)
            if (control->HasClientSite())
                control->OnActivation(true);
        QVLogMessage(1, kControlSource, 207, QVLOG_CLIENT, u"\"LOGID_CONTROLHSHELLWINDOWACTIVATED\"");
    });
}

size_t ActivationHooks::ThreadCount()
{
    std::lock_guard hold(tableLock);
    return Table().size();
}

size_t ActivationHooks::ControlCount()
{
    std::lock_guard hold(tableLock);
    const auto entry = Table().find(std::this_thread::get_id());
    return entry == Table().end() ? 0 : entry->second.size();
}
