/*
 * Converts a colour between float components, scaled integers, bytes, packed values and text, and
 * does arithmetic on it in place. The floats are the stored form, and scale_ links them to the
 * integer forms. The arithmetic and the adjustments do not clamp, so components can leave 0 to 1;
 * ToInt and ToByte limit them on the way out.
 */
#include "Core/Utility/Color.h"

#include "Core/Utility/NumberConversion.h"
#include "Core/Utility/NumberScanner.h"
#include "Core/Utility/PackedColor.h"

#include <algorithm>

Color& Color::operator=(const Color& other) noexcept
{
    if (this != &other) {
        r_ = other.r_;
        g_ = other.g_;
        b_ = other.b_;
        a_ = other.a_;
    }
    return *this;
}

void Color::Get(float& r, float& g, float& b, float& a) const noexcept
{
    r = r_;
    g = g_;
    b = b_;
    a = a_;
}

void Color::Set(float r, float g, float b, float a) noexcept
{
    r_ = r;
    g_ = g;
    b_ = b;
    a_ = a;
}

int32_t Color::ToInt(float component) const noexcept
{
    // Adding 0.5 before truncation rounds to the nearest step: with a scale of 255, 0.5 gives 128.
    const int32_t value = TruncateToInt32(component * scale_ + 0.5f);
    return std::clamp(value, 0, TruncateToInt32(scale_));
}

float Color::FromInt(int32_t value) const noexcept
{
    return std::clamp(static_cast<float>(value) / scale_, 0.0f, 1.0f);
}

uint8_t Color::ToByte(float component) const noexcept { return ClampToByte(component * scale_); }

void Color::SetInt(int32_t r, int32_t g, int32_t b, int32_t a) noexcept
{
    SetRInt(r);
    SetGInt(g);
    SetBInt(b);
    SetAInt(a);
}

void Color::GetBytes(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const noexcept
{
    r = ToByte(r_);
    g = ToByte(g_);
    b = ToByte(b_);
    a = ToByte(a_);
}

void Color::SetBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) noexcept
{
    r_ = FromByte(r);
    g_ = FromByte(g);
    b_ = FromByte(b);
    a_ = FromByte(a);
}

// Alpha keeps its earlier value here, and GetPacked writes 1.0 for it, so alpha does not travel
// through the packed form.
void Color::SetPacked(uint32_t packed) noexcept
{
    r_ = static_cast<float>(ColorRed(packed)) / scale_;
    g_ = static_cast<float>(ColorGreen(packed)) / scale_;
    b_ = static_cast<float>(ColorBlue(packed)) / scale_;
}

void Color::GetPacked(uint32_t& packed) const noexcept { packed = PackColorFloat(r_, g_, b_, 1.0f); }

void Color::ScaleBy(float k) noexcept
{
    r_ *= k;
    g_ *= k;
    b_ *= k;
    a_ *= k;
}

void Color::AdjustContrast(float k) noexcept
{
    // Distances from the middle value 0.5 are scaled: with k = 2, 0.75 becomes 1.0 and 0.25
    // becomes 0. Alpha is left alone.
    r_ = (r_ - 0.5f) * k + 0.5f;
    g_ = (g_ - 0.5f) * k + 0.5f;
    b_ = (b_ - 0.5f) * k + 0.5f;
}

void Color::AdjustSaturation(float k) noexcept
{
    // The weights add up to 1, so a grey keeps its value. A k of 0 gives pure grey, 1 changes
    // nothing, and more than 1 strengthens the colour.
    const float luminance = 0.2125f * r_ + 0.7154f * g_ + 0.0721f * b_;
    r_ = luminance + k * (r_ - luminance);
    g_ = luminance + k * (g_ - luminance);
    b_ = luminance + k * (b_ - luminance);
}

Color& Color::operator+=(const Color& other) noexcept
{
    Set(r_ + other.r_, g_ + other.g_, b_ + other.b_, a_ + other.a_);
    return *this;
}

Color& Color::operator-=(const Color& other) noexcept
{
    Set(r_ - other.r_, g_ - other.g_, b_ - other.b_, a_ - other.a_);
    return *this;
}

Color& Color::operator*=(const Color& other) noexcept
{
    Set(r_ * other.r_, g_ * other.g_, b_ * other.b_, a_ * other.a_);
    return *this;
}

void Color::Lerp(const Color& other, float t) noexcept
{
    Set(other.r_ + (r_ - other.r_) * t, other.g_ + (g_ - other.g_) * t, other.b_ + (b_ - other.b_) * t,
        other.a_ + (a_ - other.a_) * t);
}

bool Color::operator==(const Color& other) const noexcept
{
    return r_ == other.r_ && g_ == other.g_ && b_ == other.b_ && a_ == other.a_;
}

WideString Color::ToString() const
{
    uint8_t r, g, b, a;
    GetBytes(r, g, b, a);
    WideString text;
    // Each byte is padded to three digits, so 7 is written as 007.
    WideString::Format(text, "%.3d %.3d %.3d %.3d", r, g, b, a);
    return text;
}

void Color::FromString(const WideString& text)
{
    NumberScanner scanner(text);
    float* const components[] = {&r_, &g_, &b_, &a_};
    for (float* component : components) {
        int64_t number;
        // Components without a number keep their earlier values: "255 0" changes red and green,
        // not blue and alpha.
        if (!scanner.ReadInteger(number))
            break;
        // Only the low 8 bits count: 256 gives 0, -1 gives 255.
        *component = FromByte(static_cast<uint8_t>(number & 0xFF));
    }
}
