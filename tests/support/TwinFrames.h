#pragma once
// Two copies of one tree taken through the same changes and frames, one
// updated one way and the other another: after each change (what a script
// reads back before the frame) and after each frame, both read the same.
// A twin has State() and Frame(time).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <type_traits>

template <typename Twin>
struct TwinStep {
    int32_t time;
    // Made to both twins before the frame, or nothing.
    std::function<void(Twin&)> change;
};

// `afterFrame` (when given) sees the first twin after each frame.
template <typename Twin, typename Steps>
void ExpectTwinsAgree(Twin& first, Twin& second, const Steps& steps,
                      const std::type_identity_t<std::function<void(Twin&)>>& afterFrame = {})
{
    for (const TwinStep<Twin>& step : steps) {
        SCOPED_TRACE(step.time);
        if (step.change) {
            step.change(first);
            step.change(second);
        }
        EXPECT_EQ(first.State(), second.State());
        first.Frame(step.time);
        second.Frame(step.time);
        EXPECT_EQ(first.State(), second.State());
        if (afterFrame)
            afterFrame(first);
    }
}
