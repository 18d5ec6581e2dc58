/*
 * Builds the engine's exception and throws it. Each text is cut to the limit before it is stored,
 * and the two raising functions hold the throw for the header's templates.
 */
#include "Common/Code/QVExceptionClass.h"

namespace {
WideString CutToLimit(const WideString& text)
{
    return text.GetLength() > CQVExceptionClass::kMaxTextLength ? text.Mid(0, CQVExceptionClass::kMaxTextLength)
                                                                 : text;
}
} // namespace

CQVExceptionClass::CQVExceptionClass(const char16_t* file, int32_t line, HRESULT code, HRESULT innerCode)
    : file_(CutToLimit(WideString(file))), code_(code), innerCode_(innerCode), line_(line)
{
    WideString lineText;
    WideString::Format(lineText, "(%ld)", static_cast<long>(line));
    // A short file name gives "a.cpp(12)". The sum is cut again because file_ may already fill the
    // limit; the number then falls off the end, and GetLine still has it.
    location_ = CutToLimit(file_ + lineText);
}

CQVExceptionClass::CQVExceptionClass(const char16_t* file, int32_t line, HRESULT code, HRESULT innerCode,
                                     const WideString& message)
    : CQVExceptionClass(file, line, code, innerCode)
{
    message_ = CutToLimit(message);
}

void RaiseQVException(const char16_t* file, int32_t line, HRESULT code, HRESULT innerCode)
{
    throw CQVExceptionClass(file, line, code, innerCode);
}

void RaiseQVException(const char16_t* file, int32_t line, HRESULT code, HRESULT innerCode, const WideString& message)
{
    throw CQVExceptionClass(file, line, code, innerCode, message);
}
