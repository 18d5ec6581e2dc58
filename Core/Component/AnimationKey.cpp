/*
 * Turns each key's value and ease percentages into Bezier control values, and evaluates the
 * segment from a key to the next. A segment is shaped by the out control of its first key and the
 * in control of its second. Changing a value or a link recomputes this key's own controls only, so
 * the neighbours' facing controls must be recomputed separately, as must the controls after an
 * ease is set.
 */
#include "Core/Component/AnimationKey.h"

#include <cmath>
#include <limits>

namespace {
// Stored constants, deliberately not exactly 1/3 and 2/3.
constexpr double kInFraction = static_cast<double>(0.66667f);
constexpr double kOutFraction = static_cast<double>(0.3333f);
constexpr double kPercent = static_cast<double>(0.01f);
constexpr double kThird = static_cast<double>(0.33333f);
constexpr double kTwoThirds = static_cast<double>(0.66666f);
constexpr int32_t kFlatSegmentEase = 100;

// Truncated toward zero; NaN gives 0 and values beyond 32 bits saturate.
int32_t TruncatePercent(double value) noexcept
{
    // Casting NaN or an out-of-range double to int32_t is undefined, so these checks come before
    // the cast.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}
} // namespace

void CAnimationKey::CopyKeyData(const CAnimationKey& other) noexcept
{
    time_ = other.time_;
    value_ = other.value_;
    easeIn_ = other.easeIn_;
    easeOut_ = other.easeOut_;
}

void CAnimationKey::SetValue(float value)
{
    value_ = value;
    ComputeInControl();
    ComputeOutControl();
}

void CAnimationKey::ComputeInControl()
{
    if (!previous_) {
        inControl_ = value_;
        return;
    }
    const double from = previous_->value_;
    const double anchor = from + (value_ - from) * kInFraction;
    // Ease 100 puts the control on the key's own value, ease 0 leaves it at the anchor: from 0 to
    // 10 the anchor is about 6.67.
    inControl_ = static_cast<float>(anchor + (static_cast<double>(value_) - anchor) * easeIn_ * kPercent);
}

void CAnimationKey::ComputeOutControl()
{
    if (!next_) {
        outControl_ = value_;
        return;
    }
    const double from = value_;
    const double anchor = from + (next_->value_ - from) * kOutFraction;
    outControl_ = static_cast<float>(anchor + (from - anchor) * easeOut_ * kPercent);
}

float CAnimationKey::SegmentValue(int32_t time) const
{
    // The last key holds its value; two keys at one time would divide by a zero span.
    if (!next_ || next_->time_ == time_)
        return value_;
    const double span = static_cast<double>(next_->time_) - time_;
    // Keys at 0 and 100 give u = 0.25 at time 25. Nothing clamps u, so a time outside the segment
    // extrapolates.
    const double u = 1.0 - (static_cast<double>(next_->time_) - time) / span;
    const double w = 1.0 - u;
    return static_cast<float>(w * w * w * value_ + 3.0 * u * w * w * outControl_ + 3.0 * u * u * w * next_->inControl_ +
                              u * u * u * next_->value_);
}

bool CAnimationKey::ContainsTime(int32_t time) const noexcept
{
    if (!next_)
        return time == time_;
    // Both ends count, so a key's time belongs to the segments on either side of it.
    return time_ <= time && time <= next_->time_;
}

void CAnimationKey::SetNext(CAnimationKey* next)
{
    next_ = next;
    ComputeOutControl();
}

void CAnimationKey::SetPrevious(CAnimationKey* previous)
{
    previous_ = previous;
    ComputeInControl();
}

void CAnimationKey::EaseFromControls(float valueA, float outA, float inB, float valueB, int32_t& easeOutA,
                                     int32_t& easeInB)
{
    const double span = static_cast<double>(valueB) - valueA;
    const double third = span * kThird;
    const double inSpan = span * kTwoThirds - third;
    if (third == 0.0 || inSpan == 0.0) {
        easeOutA = kFlatSegmentEase;
        easeInB = kFlatSegmentEase;
        return;
    }
    easeOutA = TruncatePercent((1.0 - (static_cast<double>(outA) - valueA) / third) * 100.0);
    // Results can leave 0 to 100: with values 0 and 10, inB 10 gives 100 and inB 5 gives -50.
    easeInB = TruncatePercent((1.0 - (static_cast<double>(valueB) - inB) / inSpan) * 100.0);
}
