#pragma once
// A log call's values, captured by type at the call site so the log
// component can format them safely: a conversion that does not fit its value
// prints a marker instead of reading memory it was not given.
#include "Common/Code/WideString.h"

#include <cstdint>
#include <string>
#include <type_traits>

struct LogArgument {
    enum class Kind { Signed, Unsigned, Real, WideText, NarrowText, Pointer };
    Kind kind;
    int64_t signedValue = 0;
    uint64_t unsignedValue = 0;
    double realValue = 0;
    std::u16string_view wideText;
    std::string_view narrowText;
    const void* pointer = nullptr;

    template <typename T>
        requires std::is_integral_v<T> || std::is_enum_v<T>
    LogArgument(T value)
    {
        using Raw = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        if constexpr (std::is_signed_v<Raw>) {
            kind = Kind::Signed;
            signedValue = static_cast<int64_t>(value);
        } else {
            kind = Kind::Unsigned;
            unsignedValue = static_cast<uint64_t>(value);
        }
    }
    LogArgument(double value) : kind(Kind::Real), realValue(value) {}
    LogArgument(float value) : kind(Kind::Real), realValue(value) {}
    LogArgument(const char16_t* text) : kind(Kind::WideText), wideText(text ? text : u"(null)") {}
    LogArgument(char16_t* text) : LogArgument(static_cast<const char16_t*>(text)) {}
    LogArgument(const WideString& text) : kind(Kind::WideText), wideText(text.View()) {}
    LogArgument(const char* text) : kind(Kind::NarrowText), narrowText(text ? text : "(null)") {}
    LogArgument(char* text) : LogArgument(static_cast<const char*>(text)) {}
    LogArgument(const std::string& text) : kind(Kind::NarrowText), narrowText(text) {}
    LogArgument(const void* value) : kind(Kind::Pointer), pointer(value) {}
};

struct LogArgumentList {
    const LogArgument* items = nullptr;
    size_t count = 0;
};

// Formats a printf-style wide format with the captured values. Conversions:
// d i u x X o c s S f F e E g G p %, with flags, width, precision and the
// length modifiers h l ll I64 (32 bits unless ll or I64). Numbers use the
// "C" locale.
WideString FormatLogText(std::u16string_view format, const LogArgumentList& arguments);
