#include "Core/ScriptEngine/ScriptNumber.h"

#include <cmath>

namespace ScriptNumber {

bool ToInt32Rounded(double value, int32_t* out) noexcept
{
    if (std::isnan(value))
        return false;
    const double rounded = std::floor(value + 0.5);
    // Also false for the infinities, whose rounding stays infinite.
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        return false;
    *out = static_cast<int32_t>(rounded);
    return true;
}

}  // namespace ScriptNumber
