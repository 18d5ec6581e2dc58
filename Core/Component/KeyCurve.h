#pragma once
// The animation data of one track: keys joined by one-dimensional cubic
// Bezier segments. A shared buffer, so every track made from one library
// item uses one curve. Evaluation remembers where it stopped, which makes
// steadily advancing times cost one step per crossed key; sorting after a
// time change waits for the next read. Control thread only.
#include "Core/Component/AnimationKey.h"
#include "Core/Component/SharedBuffer.h"

#include <memory>
#include <vector>

class CKeyCurve;

class CKeyCurveIterator {
public:
    CKeyCurveIterator(size_t position, CKeyCurve* curve) noexcept : position_(position), curve_(curve) {}

    bool operator==(const CKeyCurveIterator& other) const noexcept { return position_ == other.position_; }
    bool operator!=(const CKeyCurveIterator& other) const noexcept { return position_ != other.position_; }
    CKeyCurveIterator& operator++() noexcept
    {
        ++position_;
        return *this;
    }
    CAnimationKey& operator*() const;
    CAnimationKey* operator->() const { return &**this; }

    int32_t GetTime() const { return (**this).GetTime(); }
    float GetValue() const { return (**this).GetValue(); }
    void GetEase(int32_t& easeIn, int32_t& easeOut) const;
    // The curve re-sorts on its next Begin, End, Find or Evaluate.
    void SetTime(int32_t time);
    void SetValue(float value) { (**this).SetValue(value); }
    void SetEase(int32_t easeIn, int32_t easeOut);
    bool ContainsTime(int32_t time) const { return (**this).ContainsTime(time); }
    size_t GetPosition() const noexcept { return position_; }

private:
    size_t position_;
    CKeyCurve* curve_;
};

class CKeyCurve : public CSharedBuffer {
public:
    CKeyCurve();
    CKeyCurve(const CKeyCurve& other);
    CKeyCurve& operator=(const CKeyCurve& other);
    ~CKeyCurve() override = default;

    // The curve owns the key from now on; a null key raises -1.
    CKeyCurveIterator InsertKey(CAnimationKey* key);
    // False, with `out` unchanged, for an empty curve.
    bool Evaluate(int32_t time, float& out);
    void Sort();
    int32_t GetKeyCount() const noexcept { return static_cast<int32_t>(keys_.size()); }
    uint64_t GetDecodedBytes() const override { return uint64_t{keys_.size()} * sizeof(CAnimationKey); }
    CKeyCurveIterator Begin();
    CKeyCurveIterator End();
    // The first key with the same time, else End.
    CKeyCurveIterator Find(const CAnimationKey& key);
    CKeyCurveIterator FindAtTime(float ms);
    void ShiftTimes(int32_t delta);
    void RemoveKey(const CKeyCurveIterator& position);
    // Replaces the keys by copies of the source's (time, value, eases).
    void Rebuild(const CKeyCurve& source);

    CAnimationKey& KeyAt(size_t index) const;
    void MarkUnsorted() noexcept { needsSort_ = true; }

private:
    void SortIfNeeded();
    void Relink();

    int32_t cachedIndex_ = -1;
    std::vector<std::unique_ptr<CAnimationKey>> keys_;
    bool needsSort_ = true;
};
