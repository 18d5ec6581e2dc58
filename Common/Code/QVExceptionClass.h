#pragma once
// The exception every module raises, with its code, source file, line and
// inner code. It is raised only through ThrowQVException, ThrowIfFailed and
// ThrowIfFalse; any further arguments a raiser passes are accepted and kept
// nowhere, so the message stays empty and catchers supply text from the code.
#include "Common/Code/HResult.h"
#include "Common/Code/TuvikException.h"

class CQVExceptionClass : public CTuvikException {
public:
    static constexpr int32_t kMaxTextLength = 259;

    CQVExceptionClass(const char16_t* file, int32_t line, HRESULT code, HRESULT innerCode);
    CQVExceptionClass(const char16_t* file, int32_t line, HRESULT code, HRESULT innerCode, const WideString& message);

    const char16_t* GetMessage() const noexcept override { return message_.GetText(); }
    const WideString& GetFile() const noexcept { return file_; }
    const WideString& GetLocation() const noexcept { return location_; }
    HRESULT GetCode() const noexcept { return code_; }
    HRESULT GetInnerCode() const noexcept { return innerCode_; }
    int32_t GetLine() const noexcept { return line_; }
    int32_t GetDetail() const noexcept { return detail_; }

private:
    WideString file_;
    WideString location_;
    WideString message_;
    HRESULT code_;
    HRESULT innerCode_;
    int32_t line_;
    int32_t detail_ = 0;
};

[[noreturn]] void RaiseQVException(const char16_t* file, int32_t line, HRESULT code, HRESULT innerCode);
// With a message that tells why, cut to the exception's text limit.
[[noreturn]] void RaiseQVException(const char16_t* file, int32_t line, HRESULT code, HRESULT innerCode,
                                   const WideString& message);

template <typename... Ignored>
[[noreturn]] void ThrowQVException(const char16_t* file, int32_t line, HRESULT code, const Ignored&...)
{
    RaiseQVException(file, line, code, 1);
}

template <typename... Ignored>
HRESULT ThrowIfFailed(HRESULT hr, const char16_t* file, int32_t line, HRESULT code, const Ignored&...)
{
    if (hr < 0)
        RaiseQVException(file, line, code, hr);
    return hr;
}

template <typename... Ignored>
bool ThrowIfFalse(bool flag, const char16_t* file, int32_t line, HRESULT code, const Ignored&...)
{
    if (!flag)
        RaiseQVException(file, line, code, 1);
    return flag;
}
