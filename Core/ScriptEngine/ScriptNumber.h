#pragma once
// Number to 32-bit integer as scripts have always seen it: rounded to the
// nearest integer, halves upward (2.5 gives 3, -2.5 gives -2). NaN, the
// infinities and values whose rounding falls outside 32 bits have no
// integer: the conversion fails instead of wrapping.
#include <cstdint>

namespace ScriptNumber {

bool ToInt32Rounded(double value, int32_t* out) noexcept;

}  // namespace ScriptNumber
