#pragma once
// Where a script world's errors go: the script world hands them to its host.
#include "Common/Code/WideString.h"

#include <cstdint>

class IScriptErrorSink {
public:
    virtual void ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                                   const WideString& fileName, int32_t reserved2, int32_t line) = 0;

protected:
    ~IScriptErrorSink() = default;
};
