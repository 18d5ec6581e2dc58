#pragma once
// One integer conversion for every integer a script hands the engine: the
// same table runs against each kind of integer property (the class
// template's, the checked node classes', the host objects'). Numbers round
// to the nearest integer, halves upward; texts and booleans convert first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

struct IntegerConversionCase {
    const char* written;
    int32_t integer;
};

inline constexpr IntegerConversionCase kIntegerConversions[] = {
    {"2", 2},     {"2.7", 3},   {"2.5", 3},      {"2.49", 2},  {"-2.5", -2},        {"-2.7", -3},
    {"'6.5'", 7}, {"true", 1},  {"null", 0},     {"-0.4", 0},  {"1e9 + 0.5", 1000000001},
};

// Writes each case to the target and reads the target back, which must
// give the case's integer plus the offset (a host may keep something else
// than it was given). value: a scriptlet's value as text.
template <typename Value>
void ExpectIntegerConversions(Value&& value, const std::string& target, int32_t offset = 0)
{
    for (const IntegerConversionCase& c : kIntegerConversions) {
        const std::string source = target + " = " + c.written + "; " + target;
        SCOPED_TRACE(source);
        const std::u16string wide(source.begin(), source.end());
        EXPECT_EQ(value(wide.c_str()), std::to_string(int64_t(c.integer) + offset));
    }
}
