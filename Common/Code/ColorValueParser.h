#pragma once
// The value of a colour or number parameter of the control: a text holding
// "0x" is read as hexadecimal, one starting with a decimal digit as decimal,
// anything else as a colour (0x00RRGGBB: the alpha dropped). Never fails: a
// text it cannot read gives 0.
#include <cstdint>

class NarrowString;

class ColorValueParser {
public:
    ColorValueParser() = default;
    explicit ColorValueParser(const NarrowString& text);
    virtual ~ColorValueParser();

    int32_t GetValue() const noexcept { return value_; }

private:
    int32_t value_ = 0;
};
