/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they must stay in the
 * namespace of the types they print.
 */
#pragma once
// Readable failure messages for the engine's value types.
#include "Common/Code/Utf8.h"
#include "Common/Code/WideString.h"
#include "Core/Utility/Rect.h"

#include <ostream>

inline void PrintTo(const WideString& text, std::ostream* out)
{
    *out << '\'' << Utf16ToUtf8Lossy(text.View()) << '\'';
}

inline void PrintTo(const Rect& rect, std::ostream* out)
{
    *out << '{' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << '}';
}
