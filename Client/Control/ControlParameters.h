#pragma once
// The control's parameters, as the page's <param> tags give them: a fixed
// list of names read once, each value converted by its kind. A value of a
// kind the parameter does not take, or a text longer than the parameter
// allows, is refused (logged) and leaves the value as it was.
#include "Client/Control/ParameterValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct ControlParameters {
    static constexpr int32_t kScaleFree = 0;
    static constexpr int32_t kScaleExact = 16;
    static constexpr int32_t kScaleAspect = 32;

    int32_t windowless = 0;
    int32_t splash = 1;
    // 0x00BBGGRR.
    uint32_t backgroundColor = 0xFFFFFF;
    bool backgroundColorGiven = false;
    std::u16string sourceUrl;
    int32_t debug = 0;
    int32_t scaleMode = kScaleFree;
    bool scaleModeGiven = false;
    int32_t presentationWidth = 300;
    int32_t presentationHeight = 200;
    bool presentationSizeGiven = false;
    uint32_t borderColor = 0;
    bool borderColorGiven = false;
    int32_t cooperativeMode = 1;
};

// The longest source URL a page may give, and the longest text of any other
// parameter (colours, numbers, switches, modes).
inline constexpr size_t kMaxSourceUrlLength = 2048;
inline constexpr size_t kMaxShortParameterLength = 64;

// Answers the page's value of a parameter name, or none when the page gave
// none (or it could not be read).
using ParameterLookup = std::function<std::optional<ParameterValue>(std::u16string_view name)>;

// Reads every parameter name in its order into the values; the last of
// several names of one value wins.
void ReadControlParameters(const ParameterLookup& lookup, ControlParameters& values);
// Whether the control reads a parameter of that name (compared, as the
// page's bag compares names, without case).
bool IsControlParameterName(std::u16string_view name);

// The conversions by kind; none when the value is refused (wrong kind, too
// long, out of range) or, for a switch, a text it does not know.
std::optional<int32_t> ParameterBoolean(const ParameterValue& value);
std::optional<uint32_t> ParameterNumber(const ParameterValue& value);
// 0xRRGGBB in every syntax, reversed into 0x00BBGGRR.
std::optional<uint32_t> ParameterColor(const ParameterValue& value);
std::optional<int32_t> ParameterScaleMode(const ParameterValue& value);
std::optional<std::u16string> ParameterText(const ParameterValue& value, size_t maxLength);
