#pragma once
// The log client. Every log call builds one record and hands it to the
// process-wide log component; when no component exists every call returns at
// once. Logging never throws into its caller.
#include "Common/Code/HResult.h"
#include "Common/Code/LogArgument.h"

#include <cstdint>
#include <functional>
#include <memory>

enum QVLogCategory : uint32_t {
    QVLOG_GLOBAL = 0x1,
    QVLOG_CLIENT = 0x2,
    QVLOG_CONTROLLER = 0x4,
    QVLOG_COMPONENT = 0x8,
    QVLOG_CONNECTPOINT = 0x10,
    QVLOG_PLAYER = 0x20,
    QVLOG_RENDER = 0x40,
    QVLOG_SCRIPT = 0x80,
    QVLOG_LIBRARY = 0x100,
    QVLOG_BVS = 0x200,
    QVLOG_TRANSM = 0x400,
    QVLOG_UTILITY = 0x800,
    QVLOG_TYPES = 0x1000,
    QVLOG_REFCOUNTS = 0x2000,
    QVLOG_OBJECTMODEL = 0x4000,
    QVLOG_UCXLIB = 0x8000,
};

// The category word of a mask ("PLAYER"), or an empty text for 0 or a mix.
const char* QVLogCategoryName(uint32_t category) noexcept;

constexpr int kQVLogTextLimit = 260;

// The record handed to the component. It stays inside the process: the
// argument list is valid only during the call.
struct QVLogRecord {
    static constexpr uint32_t kFullRecord = 1;
    static constexpr uint32_t kSimpleRecord = 3;

    uint32_t size = 1072;
    uint32_t messageNumber = 0;
    char16_t message[kQVLogTextLimit] = {};
    const LogArgumentList* arguments = nullptr;
    int32_t level = 0;
    uint32_t category = 0;
    char16_t sourceFile[kQVLogTextLimit] = {};
    int32_t line = 0;
    uint32_t textKind = 0;
    uint32_t recordKind = 0;
};

// The log component's side of the arrangement.
class QVLog2 {
public:
    virtual ~QVLog2() = default;
    virtual HRESULT WriteText(int32_t level, const char16_t* text) = 0;
    virtual HRESULT WriteRecord(const QVLogRecord* record) = 0;
};

// Makes the component, or answers null when there is none to be had.
using QVLog2Factory = std::function<std::shared_ptr<QVLog2>()>;
// Replaces the factory (hosts and tests); an empty one restores the default,
// which follows TUVIK_LOG: unset or empty for none, "stderr" (in any case),
// or a file path. A log that cannot be had is told on standard error once.
void SetQVLog2Factory(QVLog2Factory factory);

void CreateQVLog2Interface() noexcept;
void ReleaseQVLog2Interface() noexcept;
bool HasQVLog2Interface() noexcept;

HRESULT QVLogMessageList(int32_t level, const char16_t* sourceFile, int32_t line, uint32_t category,
                         const char16_t* message, const LogArgumentList& arguments) noexcept;
void QVLogSimpleList(uint32_t category, const char16_t* format, const LogArgumentList& arguments) noexcept;
void QVLogString(int32_t level, const char16_t* text) noexcept;

template <typename... Args>
HRESULT QVLogMessage(int32_t level, const char16_t* sourceFile, int32_t line, uint32_t category,
                     const char16_t* message, const Args&... args) noexcept
{
    if constexpr (sizeof...(Args) == 0) {
        return QVLogMessageList(level, sourceFile, line, category, message, LogArgumentList{});
    } else {
        const LogArgument items[] = {LogArgument(args)...};
        return QVLogMessageList(level, sourceFile, line, category, message, LogArgumentList{items, sizeof...(Args)});
    }
}

template <typename... Args>
void QVLogSimple(uint32_t category, const char16_t* format, const Args&... args) noexcept
{
    if constexpr (sizeof...(Args) == 0) {
        QVLogSimpleList(category, format, LogArgumentList{});
    } else {
        const LogArgument items[] = {LogArgument(args)...};
        QVLogSimpleList(category, format, LogArgumentList{items, sizeof...(Args)});
    }
}
