#include "Common/Code/QVLog.h"

#include "Common/Code/QVLogStreamSink.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// Log calls come from every thread; they take their own reference so a
// release elsewhere never frees the component under them. Never destroyed:
// a thread left running may still log while the process exits.
struct LogState {
    std::mutex factoryLock;
    QVLog2Factory factory;
    std::atomic<std::shared_ptr<QVLog2>> component;
    // Each control and the library ask for the log: a log that cannot be
    // had is told once (the target under the factory lock).
    std::atomic<bool> failureTold{false};
    std::string targetFailureTold;
};

LogState& State()
{
    static LogState* const state = new LogState;
    return *state;
}

// The component TUVIK_LOG names; none without it. A target that cannot be
// written is told once, with its reason. Under the factory lock.
std::shared_ptr<QVLog2> DefaultFactory(LogState& state)
{
    const char* target = std::getenv("TUVIK_LOG");
    if (!target || !*target)
        return nullptr;
    std::string reason;
    std::shared_ptr<QVLog2> component = QVLogStreamSink::Open(target, &reason);
    if (!component && state.targetFailureTold != target) {
        state.targetFailureTold = target;
        // One write, so another thread's line never lands inside it.
        const std::string line =
            std::string("TUVIK_LOG: cannot write the log to ") + target + ": " + reason + "; nothing is logged\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    return component;
}

void TellFailureOnce(LogState& state) noexcept
{
    if (!state.failureTold.exchange(true))
        std::fputs("FAILED to create QVLog2 interface.\n", stderr);
}

void CopyLimited(char16_t (&field)[kQVLogTextLimit], const char16_t* text) noexcept
{
    if (!text)
        return;
    for (int i = 0; i < kQVLogTextLimit && text[i]; ++i)
        field[i] = text[i];
}

} // namespace

const char* QVLogCategoryName(uint32_t category) noexcept
{
    static const char* const names[] = {"GLOBAL", "CLIENT", "CONTROLLER", "COMPONENT", "CONNECTPOINT", "PLAYER",
                                        "RENDER", "SCRIPT", "LIBRARY", "BVS", "TRANSM", "UTILITY", "TYPES",
                                        "REFCOUNTS", "OBJECTMODEL", "UCXLIB"};
    for (int bit = 0; bit < 16; ++bit)
        if (category == (1u << bit))
            return names[bit];
    return "";
}

void SetQVLog2Factory(QVLog2Factory factory)
{
    std::lock_guard lock(State().factoryLock);
    State().factory = std::move(factory);
}

void CreateQVLog2Interface() noexcept
{
    LogState& state = State();
    try {
        std::lock_guard lock(state.factoryLock);
        if (state.component.load())
            return;
        if (!state.factory) {
            if (std::shared_ptr<QVLog2> component = DefaultFactory(state))
                state.component.store(std::move(component));
            return;
        }
        std::shared_ptr<QVLog2> component = state.factory();
        if (!component) {
            TellFailureOnce(state);
            return;
        }
        state.component.store(std::move(component));
    } catch (...) {
        TellFailureOnce(state);
    }
}

void ReleaseQVLog2Interface() noexcept
{
    try {
        State().component.store(nullptr);
    } catch (...) {
        // Releasing drops a reference and cannot fail in practice; a log
        // that could not be let go is no loss at shutdown.
    }
}

bool HasQVLog2Interface() noexcept
{
    return State().component.load() != nullptr;
}

HRESULT QVLogMessageList(int32_t level, const char16_t* sourceFile, int32_t line, uint32_t category,
                         const char16_t* message, const LogArgumentList& arguments) noexcept
{
    try {
        const std::shared_ptr<QVLog2> component = State().component.load();
        if (!component)
            return 0;
        QVLogRecord record;
        CopyLimited(record.message, message);
        record.arguments = &arguments;
        CopyLimited(record.sourceFile, sourceFile);
        record.line = line;
        record.textKind = 1;
        record.recordKind = QVLogRecord::kFullRecord;
        record.level = level;
        record.category = category;
        return component->WriteRecord(&record);
    } catch (...) {
        return E_FAIL;
    }
}

void QVLogSimpleList(uint32_t category, const char16_t* format, const LogArgumentList& arguments) noexcept
{
    try {
        const std::shared_ptr<QVLog2> component = State().component.load();
        if (!component)
            return;
        QVLogRecord record;
        CopyLimited(record.message, format);
        record.arguments = &arguments;
        record.category = category;
        record.textKind = 1;
        record.recordKind = QVLogRecord::kSimpleRecord;
        component->WriteRecord(&record);
    } catch (...) {
        // A log call never throws, and the log is the only place to report
        // its own failure: the record is lost, nothing else.
    }
}

void QVLogString(int32_t level, const char16_t* text) noexcept
{
    try {
        if (const std::shared_ptr<QVLog2> component = State().component.load())
            component->WriteText(level, text ? text : u"");
    } catch (...) {
        // As above: only the text is lost.
    }
}
