/*
 * Turns the page's named parameters into the fields of ControlParameters. ReadControlParameters
 * walks the table kParameters, asks the lookup for each name, converts the value by the row's kind
 * and hands the result to the row's store function; source texts take a branch of their own.
 * Between conversion and storing a value travels as a uint32_t, and the store functions cast it
 * back where the field is signed. A refused value is skipped, so what an earlier name or the
 * caller put in the field stays.
 */
#include "Client/Control/ControlParameters.h"

#include "Common/Code/ColorValueParser.h"
#include "Common/Code/NarrowString.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Utf8.h"
#include "Client/Control/ControlSource.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

enum class ParameterKind { kBoolean, kColor, kText, kScaleMode, kNumber };

// One row of the table. store is null in the kText rows, which ReadControlParameters finishes
// before it would call it; a row of any other kind needs one.
struct ParameterEntry {
    const char16_t* name;
    ParameterKind kind;
    int32_t logLine;
    void (*store)(ControlParameters& values, uint32_t number);
};

void StoreWindowless(ControlParameters& values, uint32_t number)
{
    values.windowless = static_cast<int32_t>(number);
}
void StoreSplash(ControlParameters& values, uint32_t number)
{
    values.splash = static_cast<int32_t>(number);
}
void StoreBackground(ControlParameters& values, uint32_t color)
{
    values.backgroundColor = color;
    values.backgroundColorGiven = true;
}
void StoreDebug(ControlParameters& values, uint32_t number)
{
    values.debug = static_cast<int32_t>(number);
}
void StoreScaleMode(ControlParameters& values, uint32_t mode)
{
    values.scaleMode = static_cast<int32_t>(mode);
    values.scaleModeGiven = true;
}
// Either dimension alone sets presentationSizeGiven. Starting from the defaults, a page that gives
// only a width of 640 ends up with 640 x 200 and the flag set.
void StoreWidth(ControlParameters& values, uint32_t number)
{
    values.presentationWidth = static_cast<int32_t>(number);
    values.presentationSizeGiven = true;
}
void StoreHeight(ControlParameters& values, uint32_t number)
{
    values.presentationHeight = static_cast<int32_t>(number);
    values.presentationSizeGiven = true;
}
void StoreBorder(ControlParameters& values, uint32_t color)
{
    values.borderColor = color;
    values.borderColorGiven = true;
}
// Folds both forms of true, 1 and -1, into 1; windowless, splash and debug keep whichever form
// came.
void StoreCooperative(ControlParameters& values, uint32_t number)
{
    values.cooperativeMode = number != 0 ? 1 : 0;
}

// In reading order: of several names for one value, the last present wins.
constexpr ParameterEntry kParameters[] = {
    {u"Wndless", ParameterKind::kBoolean, 543, StoreWindowless},
    {u"Windowless", ParameterKind::kBoolean, 550, StoreWindowless},
    {u"Splash", ParameterKind::kBoolean, 558, StoreSplash},
    {u"BackgroundColor", ParameterKind::kColor, 567, StoreBackground},
    {u"BkgndColor", ParameterKind::kColor, 576, StoreBackground},
    {u"BackColor", ParameterKind::kColor, 585, StoreBackground},
    {u"SRC", ParameterKind::kText, 594, nullptr},
    {u"SOURCE", ParameterKind::kText, 601, nullptr},
    {u"URL", ParameterKind::kText, 608, nullptr},
    {u"Debug", ParameterKind::kBoolean, 616, StoreDebug},
    {u"DebugMode", ParameterKind::kBoolean, 623, StoreDebug},
    {u"ScaleMode", ParameterKind::kScaleMode, 633, StoreScaleMode},
    {u"PresentationWidth", ParameterKind::kNumber, 660, StoreWidth},
    {u"PresentationHeight", ParameterKind::kNumber, 669, StoreHeight},
    {u"BorderColor", ParameterKind::kColor, 679, StoreBorder},
    {u"CooperativeMode", ParameterKind::kBoolean, 690, StoreCooperative},
};

// A parameter's text, only when it is short enough to be one.
const std::u16string* ShortText(const ParameterValue& value)
{
    // The limit counts UTF-16 units and 64 itself still passes. The returned pointer leads into
    // value, so it is good only as long as value lives.
    if (value.kind != ParameterValue::Kind::kText || value.text.size() > kMaxShortParameterLength)
        return nullptr;
    return &value.text;
}

// Changes only a to z and leaves other characters alone, so comparisons do not depend on the
// locale.
std::u16string UpperAscii(std::u16string_view text)
{
    std::u16string upper(text);
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    return upper;
}

std::optional<uint32_t> Convert(ParameterKind kind, const ParameterValue& value)
{
    switch (kind) {
    case ParameterKind::kBoolean:
        // A true of -1 becomes 0xFFFFFFFF here and turns back into -1 when a store function casts
        // it to int32_t.
        if (auto on = ParameterBoolean(value))
            return static_cast<uint32_t>(*on);
        return std::nullopt;
    case ParameterKind::kColor:
        return ParameterColor(value);
    case ParameterKind::kScaleMode:
        if (auto mode = ParameterScaleMode(value))
            return static_cast<uint32_t>(*mode);
        return std::nullopt;
    case ParameterKind::kNumber:
        return ParameterNumber(value);
    case ParameterKind::kText:
        break;
    }
    return std::nullopt;
}

void LogRefused(const ParameterEntry& entry)
{
    QVLogMessage(1, kControlSource, entry.logLine, QVLOG_CLIENT, u"\"LOGID_CONTROLPROPERTYREFUSED\"", entry.name);
}

} // namespace

// The form of true depends on the kind: the text "true" or "1" gives 1, while a boolean true, the
// integer 5 or the real 0.5 gives -1. Test the result against zero, not against 1.
std::optional<int32_t> ParameterBoolean(const ParameterValue& value)
{
    switch (value.kind) {
    case ParameterValue::Kind::kText: {
        const std::u16string* text = ShortText(value);
        if (!text)
            return std::nullopt;
        const std::u16string upper = UpperAscii(*text);
        if (upper == u"FALSE" || upper == u"0")
            return 0;
        if (upper == u"TRUE" || upper == u"1")
            return 1;
        return std::nullopt;
    }
    // Other kinds count as a variant boolean: true is -1.
    case ParameterValue::Kind::kBoolean:
        return value.boolean ? -1 : 0;
    case ParameterValue::Kind::kInteger:
        return value.integer != 0 ? -1 : 0;
    case ParameterValue::Kind::kReal:
        // NaN compares unequal to zero, so without this test it would count as true.
        if (std::isnan(value.real))
            return std::nullopt;
        return value.real != 0 ? -1 : 0;
    case ParameterValue::Kind::kOther:
        break;
    }
    return std::nullopt;
}

// Gives a value from 0 to 4294967295, or none. Text goes through ColorValueParser even for a plain
// number such as a width, so numbers and colours share one syntax.
std::optional<uint32_t> ParameterNumber(const ParameterValue& value)
{
    constexpr double kLargest = std::numeric_limits<uint32_t>::max();
    switch (value.kind) {
    case ParameterValue::Kind::kText: {
        const std::u16string* text = ShortText(value);
        if (!text)
            return std::nullopt;
        return static_cast<uint32_t>(ColorValueParser(NarrowString(Utf16ToUtf8Lossy(*text).c_str())).GetValue());
    }
    case ParameterValue::Kind::kBoolean:
        return value.boolean ? 0xFFFFFFFFu : 0u;
    case ParameterValue::Kind::kInteger:
        // The largest uint32_t is exact as a double, so casting it back loses nothing: 4294967295
        // passes and 4294967296 is refused.
        if (value.integer < 0 || value.integer > static_cast<int64_t>(kLargest))
            return std::nullopt;
        return static_cast<uint32_t>(value.integer);
    case ParameterValue::Kind::kReal: {
        // NaN has to go before the range test: it would pass both comparisons, and converting it
        // to an integer is undefined.
        if (!std::isfinite(value.real))
            return std::nullopt;
        // Rounding comes before the range test and follows the current rounding mode. By default
        // 2.5 gives 2, 3.5 gives 4, and -0.4 gives a negative zero, which passes as 0.
        const double rounded = std::nearbyint(value.real);
        if (rounded < 0 || rounded > kLargest)
            return std::nullopt;
        return static_cast<uint32_t>(rounded);
    }
    case ParameterValue::Kind::kOther:
        break;
    }
    return std::nullopt;
}

std::optional<uint32_t> ParameterColor(const ParameterValue& value)
{
    const std::optional<uint32_t> rgb = ParameterNumber(value);
    if (!rgb)
        return std::nullopt;
    // The number has red in its high byte, the result has blue there: 0xFF8000 splits into red
    // 0xFF, green 0x80 and blue 0 and returns 0x0080FF. Bits above the low 24 are dropped.
    const uint32_t red = (*rgb >> 16) & 0xFFu;
    const uint32_t green = (*rgb >> 8) & 0xFFu;
    const uint32_t blue = *rgb & 0xFFu;
    return (blue << 16) | (green << 8) | red;
}

// Takes the three words in any case, and from text only: the integer 16 is refused although it
// equals kScaleExact.
std::optional<int32_t> ParameterScaleMode(const ParameterValue& value)
{
    const std::u16string* text = ShortText(value);
    if (!text)
        return std::nullopt;
    const std::u16string upper = UpperAscii(*text);
    if (upper == u"FREE")
        return ControlParameters::kScaleFree;
    if (upper == u"EXACT")
        return ControlParameters::kScaleExact;
    if (upper == u"ASPECT")
        return ControlParameters::kScaleAspect;
    return std::nullopt;
}

std::optional<std::u16string> ParameterText(const ParameterValue& value, size_t maxLength)
{
    if (value.kind != ParameterValue::Kind::kText || value.text.size() > maxLength)
        return std::nullopt;
    // A text with an embedded zero would name something else past the zero.
    if (value.text.find(u'\0') != std::u16string::npos)
        return std::nullopt;
    return value.text;
}

// Both sides are upper-cased for the comparison, so "src" and "Src" both match the row SRC.
bool IsControlParameterName(std::u16string_view name)
{
    const std::u16string upper = UpperAscii(name);
    return std::any_of(std::begin(kParameters), std::end(kParameters),
                       [&](const ParameterEntry& entry) { return UpperAscii(entry.name) == upper; });
}

void ReadControlParameters(const ParameterLookup& lookup, ControlParameters& values)
{
    // Each row is tried even when another name for the same value was already found. With SRC "a"
    // and URL "b" the result is "b"; were URL refused, "a" would stay.
    for (const ParameterEntry& entry : kParameters) {
        const std::optional<ParameterValue> value = lookup(entry.name);
        if (!value)
            continue;
        if (entry.kind == ParameterKind::kText) {
            std::optional<std::u16string> text = ParameterText(*value, kMaxSourceUrlLength);
            if (!text) {
                LogRefused(entry);
                continue;
            }
            values.sourceUrl = std::move(*text);
            QVLogMessage(1, kControlSource, entry.logLine, QVLOG_CLIENT, u"\"LOGID_CONTROLPROPERTYSTRINGPARAM\"",
                         entry.name, values.sourceUrl.c_str());
            continue;
        }
        const std::optional<uint32_t> number = Convert(entry.kind, *value);
        if (!number) {
            // An unknown switch or mode text is no fault of the page's:
            // it is simply not one of the known words.
            LogRefused(entry);
            continue;
        }
        entry.store(values, *number);
        // The cast through int32_t extends the sign, so a true of -1 is logged as -1 and not as
        // 4294967295.
        QVLogMessage(1, kControlSource, entry.logLine, QVLOG_CLIENT, u"\"LOGID_CONTROLPROPERTYlongPARAM\"", entry.name,
                     static_cast<int64_t>(static_cast<int32_t>(*number)));
    }
}
