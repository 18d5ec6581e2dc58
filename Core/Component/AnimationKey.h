#pragma once
// One key of an animation key curve: a value at a time with the ease
// percentages that place the Bezier control values on either side of it.
// The links to the neighbours are set by the curve and not owned.
#include <cstdint>

class CAnimationKey {
public:
    CAnimationKey() = default;
    // Copies time, value and eases; links and controls stay empty until the
    // copy is placed in a curve.
    CAnimationKey(const CAnimationKey& other) { CopyKeyData(other); }
    // Copies the same four fields; links and controls stay.
    CAnimationKey& operator=(const CAnimationKey& other)
    {
        if (this != &other)
            CopyKeyData(other);
        return *this;
    }

    void SetValue(float value);
    void ComputeInControl();
    void ComputeOutControl();
    // The value of the segment from this key to the next at a time.
    float SegmentValue(int32_t time) const;
    bool ContainsTime(int32_t time) const noexcept;
    bool HasSameTime(const CAnimationKey& other) const noexcept { return time_ == other.time_; }
    void SetNext(CAnimationKey* next);
    void SetPrevious(CAnimationKey* previous);
    CAnimationKey* GetNext() const noexcept { return next_; }
    CAnimationKey* GetPrevious() const noexcept { return previous_; }

    // The eases that give a segment's stored control values. A segment whose
    // two values are equal has no defined eases: it gets 100 on both sides
    // (the shape of a flat segment does not depend on them).
    static void EaseFromControls(float valueA, float outA, float inB, float valueB, int32_t& easeOutA,
                                 int32_t& easeInB);

    int32_t GetTime() const noexcept { return time_; }
    void SetTime(int32_t time) noexcept { time_ = time; }
    float GetValue() const noexcept { return value_; }
    float GetInControl() const noexcept { return inControl_; }
    float GetOutControl() const noexcept { return outControl_; }
    int32_t GetEaseIn() const noexcept { return easeIn_; }
    int32_t GetEaseOut() const noexcept { return easeOut_; }
    void SetEaseIn(int32_t percent) noexcept { easeIn_ = percent; }
    void SetEaseOut(int32_t percent) noexcept { easeOut_ = percent; }

private:
    void CopyKeyData(const CAnimationKey& other) noexcept;

    float inControl_ = 0.0f;
    int32_t time_ = 0;
    float value_ = 0.0f;
    float outControl_ = 0.0f;
    int32_t easeIn_ = 100;
    int32_t easeOut_ = 100;
    CAnimationKey* next_ = nullptr;
    CAnimationKey* previous_ = nullptr;
};
