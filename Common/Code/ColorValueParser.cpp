/*
 * Turns a parameter's text into an integer once, in the constructor, trying hexadecimal, then
 * decimal, then colour text.
 */
#include "Common/Code/ColorValueParser.h"

#include "Common/Code/AsciiChar.h"
#include "Common/Code/ColorText.h"
#include "Common/Code/NarrowString.h"
#include "Common/Code/TextToLong.h"

namespace {

int32_t ParseValue(NarrowString text)
{
    text.TrimLeft();
    text.TrimRight();
    // Tested before the digit check, which would otherwise claim "0x1F" as decimal.
    if (text.Find("0x") != kNarrowNotFound)
        return TextToLong(text.View(), 16);
    if (IsAsciiDigit(text.GetAt(0)))
        return TextToLong(text.View(), 10);
    uint32_t argb = 0;
    if (!ParseColorText(text.View(), argb))
        return 0;
    // "#80FF0000" becomes 0x00FF0000.
    return static_cast<int32_t>(argb & 0x00FFFFFFu);
}

} // namespace

ColorValueParser::ColorValueParser(const NarrowString& text)
    : value_(ParseValue(text))
{
}

ColorValueParser::~ColorValueParser() = default;
