/*
 * Turns a caught exception into a line for people: its own text, or a fallback when it has none,
 * so the result is not empty.
 */
#include "Common/Code/FailureCause.h"

#include "Common/Code/QVExceptionClass.h"

#include <string>

WideString FailureCause(const CQVExceptionClass& error)
{
    // Null is tested before the first character is read.
    if (error.GetMessage() && *error.GetMessage())
        return WideString(error.GetMessage());
    return WideString(u"the file cannot be read (") + error.GetFile() + WideString(u", line ") +
           WideString(std::to_string(error.GetLine()).c_str()) + WideString(u")");
}

WideString FailureCause(const CIOException& error)
{
    return error.GetReason().IsEmpty() ? WideString(u"the data cannot be read") : error.GetReason();
}
