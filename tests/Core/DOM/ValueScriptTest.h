#pragma once
// A script world for the value classes' tests: scriptlets by value, numbers
// read back from scripts, and programs whose errors the host records.
#include "Core/DOM/DOMManager.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/ScriptWorldChecks.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

class ValueScriptTest : public ::testing::Test {
protected:
    void SetUp() override { world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, nullptr); }
    void TearDown() override { world.DestroyScriptWorld(); }

    // The scriptlet's value as text, or "error: MESSAGE" for its last error.
    std::string Value(const std::string& source) { return ScriptletValue(world, source); }
    // The scriptlet's value as a number; NaN when it gives none.
    double Number(const std::string& source)
    {
        const std::string text = Value(source);
        double number = 0.0;
        const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
        return failure == std::errc() && end == text.data() + text.size() ? number : std::nan("");
    }
    // Runs the statements, which must report no error.
    void Run(const std::string& source) { ASSERT_EQ(Value(source + "; undefined"), "") << source; }

    RecordingScriptHost host;
    DOMManager world;
};

// The texts of the script errors of the table.
inline const std::string kCountError = "error: Incorrect Number of Arguments";
inline const std::string kTypeError = "error: Invalid Type Assignment";
inline const std::string kInvalidError = "error: Invalid Argument";
inline const std::string kGeneralError = "error: General Script Error";

struct TextCase {
    const char* source;
    const char* expected;
};

struct NumberCase {
    const char* source;
    double expected;
};
