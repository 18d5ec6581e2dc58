#pragma once
// A colour of four float components (nominally 0 to 1) with a byte scale of
// 255. Only the integer setters clamp the floats; the integer and byte
// getters clamp what they hand out.
#include "Common/Code/WideString.h"

#include <cstdint>

class Color {
public:
    Color() noexcept = default;
    Color(float r, float g, float b, float a) noexcept : r_(r), g_(g), b_(b), a_(a) {}
    Color(const Color& other) noexcept : r_(other.r_), g_(other.g_), b_(other.b_), a_(other.a_) {}
    // Copies the components; the scale stays.
    Color& operator=(const Color& other) noexcept;

    float GetScale() const noexcept { return scale_; }
    float GetR() const noexcept { return r_; }
    float GetG() const noexcept { return g_; }
    float GetB() const noexcept { return b_; }
    float GetA() const noexcept { return a_; }
    void SetR(float value) noexcept { r_ = value; }
    void SetG(float value) noexcept { g_ = value; }
    void SetB(float value) noexcept { b_ = value; }
    void SetA(float value) noexcept { a_ = value; }
    void Get(float& r, float& g, float& b, float& a) const noexcept;
    void Set(float r, float g, float b, float a) noexcept;

    // Nearest integer on the 0..255 scale, clamped.
    int32_t GetRInt() const noexcept { return ToInt(r_); }
    int32_t GetGInt() const noexcept { return ToInt(g_); }
    int32_t GetBInt() const noexcept { return ToInt(b_); }
    int32_t GetAInt() const noexcept { return ToInt(a_); }
    // value / 255, clamped to 0..1.
    void SetRInt(int32_t value) noexcept { r_ = FromInt(value); }
    void SetGInt(int32_t value) noexcept { g_ = FromInt(value); }
    void SetBInt(int32_t value) noexcept { b_ = FromInt(value); }
    void SetAInt(int32_t value) noexcept { a_ = FromInt(value); }
    void SetInt(int32_t r, int32_t g, int32_t b, int32_t a) noexcept;

    // Each component times 255, truncated toward zero and clamped to a byte.
    void GetBytes(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const noexcept;
    void SetBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) noexcept;
    // Red, green and blue from the packed colour; alpha unchanged.
    void SetPacked(uint32_t packed) noexcept;
    // Alpha byte always 255.
    void GetPacked(uint32_t& packed) const noexcept;

    void ScaleBy(float k) noexcept;
    void AdjustContrast(float k) noexcept;
    void AdjustSaturation(float k) noexcept;
    Color& operator+=(const Color& other) noexcept;
    Color& operator-=(const Color& other) noexcept;
    Color& operator*=(const Color& other) noexcept;
    // t = 1 keeps this colour, t = 0 gives the other.
    void Lerp(const Color& other, float t) noexcept;
    bool operator==(const Color& other) const noexcept;
    bool operator!=(const Color& other) const noexcept { return !(*this == other); }

    // The four bytes, each written with at least three digits: "255 127 000 255".
    WideString ToString() const;
    // Reads up to four integers; each is clamped to a byte and set as by
    // SetBytes. Components whose numbers the text lacks keep their values.
    void FromString(const WideString& text);

private:
    int32_t ToInt(float component) const noexcept;
    float FromInt(int32_t value) const noexcept;
    uint8_t ToByte(float component) const noexcept;
    float FromByte(uint8_t value) const noexcept { return static_cast<float>(value) * (1.0f / scale_); }

    float scale_ = 255.0f;
    float r_ = 0.0f;
    float g_ = 0.0f;
    float b_ = 0.0f;
    float a_ = 1.0f;
};
