#pragma once
// Checks that an action raises CQVExceptionClass with the given code and
// source file.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"

#include <gtest/gtest.h>

template <typename Action>
::testing::AssertionResult RaisesQVException(Action&& action, HRESULT code, const char16_t* file)
{
    try {
        action();
    } catch (const CQVExceptionClass& error) {
        if (error.GetCode() != code)
            return ::testing::AssertionFailure() << "raised code " << std::hex << error.GetCode();
        if (!error.GetFile().EqualsText(file))
            return ::testing::AssertionFailure() << "raised from " << Utf16ToUtf8Lossy(error.GetFile().View());
        return ::testing::AssertionSuccess();
    } catch (...) {
        return ::testing::AssertionFailure() << "raised something else";
    }
    return ::testing::AssertionFailure() << "raised nothing";
}
