#pragma once
// One value the page gave for a parameter, as the property bag read it:
// the few kinds the control accepts, and "other" for everything else
// (objects, arrays, dates, empty values), which no parameter takes.
#include <cstdint>
#include <string>

struct ParameterValue {
    enum class Kind { kOther, kText, kBoolean, kInteger, kReal };

    Kind kind = Kind::kOther;
    std::u16string text;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0;

    static ParameterValue Text(std::u16string value) { return {Kind::kText, std::move(value)}; }
    static ParameterValue Boolean(bool value) { return {Kind::kBoolean, {}, value}; }
    static ParameterValue Integer(int64_t value) { return {Kind::kInteger, {}, false, value}; }
    static ParameterValue Real(double value) { return {Kind::kReal, {}, false, 0, value}; }
    static ParameterValue Other() { return ParameterValue(); }
};
