/*
 * Runs an action and turns what it raises into a gtest result, so that a failed check prints what
 * came instead. The checks go code, file, line, and the first mismatch is the one reported.
 */
#pragma once
// Checks that an action raises CQVExceptionClass with the given code and
// source file, and the given line unless it is kAnyLine.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"

#include <gtest/gtest.h>

#include <cstdint>

inline constexpr int32_t kAnyLine = -1;

template <typename Action>
::testing::AssertionResult RaisesQVException(Action&& action, HRESULT code, const char16_t* file,
                                             int32_t line = kAnyLine)
{
    try {
        action();
    } catch (const CQVExceptionClass& error) {
        // The code is printed in hex, without a leading 0x.
        if (error.GetCode() != code)
            return ::testing::AssertionFailure() << "raised code " << std::hex << error.GetCode();
        if (!error.GetFile().EqualsText(file))
            return ::testing::AssertionFailure() << "raised from " << Utf16ToUtf8Lossy(error.GetFile().View());
        // With kAnyLine the raised line is not compared at all.
        if (line != kAnyLine && error.GetLine() != line)
            return ::testing::AssertionFailure() << "raised at line " << error.GetLine();
        return ::testing::AssertionSuccess();
    } catch (...) {
        return ::testing::AssertionFailure() << "raised something else";
    }
    // Reached only when the action returned normally, as both handlers return.
    return ::testing::AssertionFailure() << "raised nothing";
}
