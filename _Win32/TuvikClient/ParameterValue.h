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

    static ParameterValue Text(std::u16string value)
    {
        ParameterValue made;
        made.kind = Kind::kText;
        made.text = std::move(value);
        return made;
    }
    static ParameterValue Boolean(bool value)
    {
        ParameterValue made;
        made.kind = Kind::kBoolean;
        made.boolean = value;
        return made;
    }
    static ParameterValue Integer(int64_t value)
    {
        ParameterValue made;
        made.kind = Kind::kInteger;
        made.integer = value;
        return made;
    }
    static ParameterValue Real(double value)
    {
        ParameterValue made;
        made.kind = Kind::kReal;
        made.real = value;
        return made;
    }
    static ParameterValue Other() { return ParameterValue(); }
};
