/*
 * Keeps one animation curve's keys in time order, linked to their neighbours, and reads the
 * curve's value at a given time. Inserting and shifting keys sort at once, while an iterator's
 * SetTime only marks the curve and leaves the sort to the next Begin, End, Find or Evaluate. Sort
 * and RemoveKey both end in Relink, because each key carries pointers to the keys before and after
 * it. An iterator is only an index into the curve, so after a sort or a removal it may stand on a
 * different key.
 */
#include "Core/Component/KeyCurve.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/NumberConversion.h"

#include <algorithm>

namespace {
// An empty key slot is reported as the owning pointer's access check does.
[[noreturn]] void RaiseEmptyKey()
{
    ThrowQVException(u"common\\code\\AutoPtr", 130, -1);
}
} // namespace

CAnimationKey& CKeyCurveIterator::operator*() const
{
    return curve_->KeyAt(position_);
}

void CKeyCurveIterator::GetEase(int32_t& easeIn, int32_t& easeOut) const
{
    const CAnimationKey& key = **this;
    easeIn = key.GetEaseIn();
    easeOut = key.GetEaseOut();
}

void CKeyCurveIterator::SetTime(int32_t time)
{
    (**this).SetTime(time);
    curve_->MarkUnsorted();
}

void CKeyCurveIterator::SetEase(int32_t easeIn, int32_t easeOut)
{
    CAnimationKey& key = **this;
    key.SetEaseIn(easeIn);
    key.ComputeInControl();
    key.SetEaseOut(easeOut);
    key.ComputeOutControl();
}

CKeyCurve::CKeyCurve() : CSharedBuffer(kKeyCurve) {}

CKeyCurve::CKeyCurve(const CKeyCurve& other) : CSharedBuffer(kKeyCurve)
{
    Rebuild(other);
}

CKeyCurve& CKeyCurve::operator=(const CKeyCurve& other)
{
    if (this != &other)
        Rebuild(other);
    return *this;
}

CAnimationKey& CKeyCurve::KeyAt(size_t index) const
{
    if (index >= keys_.size() || !keys_[index])
        RaiseEmptyKey();
    return *keys_[index];
}

// Takes ownership, sorts, then looks the key up again because the sort may have moved it. If an
// older key has the same time, the returned iterator stands on that one, since the new key sorts
// behind it.
CKeyCurveIterator CKeyCurve::InsertKey(CAnimationKey* key)
{
    if (!key)
        RaiseEmptyKey();
    keys_.emplace_back(key);
    Sort();
    cachedIndex_ = 0;
    return Find(*key);
}

void CKeyCurve::Sort()
{
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const auto& a, const auto& b) { return a->GetTime() < b->GetTime(); });
    Relink();
    needsSort_ = false;
}

void CKeyCurve::SortIfNeeded()
{
    if (needsSort_)
        Sort();
}

void CKeyCurve::Relink()
{
    if (keys_.empty())
        return;
    CAnimationKey& first = KeyAt(0);
    first.SetPrevious(nullptr);
    first.SetNext(nullptr);
    for (size_t i = 1; i < keys_.size(); ++i) {
        CAnimationKey& before = KeyAt(i - 1);
        CAnimationKey& key = KeyAt(i);
        before.SetNext(&key);
        key.SetPrevious(&before);
        key.SetNext(nullptr);
    }
}

bool CKeyCurve::Evaluate(int32_t time, float& out)
{
    SortIfNeeded();
    if (keys_.empty())
        return false;
    const int32_t last = GetKeyCount() - 1;
    // The index starts at -1 and can lie past the end after a removal: a cached 4 with three keys
    // left becomes 2.
    cachedIndex_ = std::clamp(cachedIndex_, 0, last);
    for (;;) {
        const CAnimationKey& key = KeyAt(static_cast<size_t>(cachedIndex_));
        if (key.ContainsTime(time)) {
            out = key.SegmentValue(time);
            return true;
        }
        // Steps one key towards the time. Beyond either end of the curve the end key's value
        // holds.
        if (time > key.GetTime()) {
            if (cachedIndex_ == last) {
                out = key.GetValue();
                return true;
            }
            ++cachedIndex_;
        } else {
            if (cachedIndex_ == 0) {
                out = key.GetValue();
                return true;
            }
            --cachedIndex_;
        }
    }
}

CKeyCurveIterator CKeyCurve::Begin()
{
    SortIfNeeded();
    return CKeyCurveIterator(0, this);
}

CKeyCurveIterator CKeyCurve::End()
{
    SortIfNeeded();
    return CKeyCurveIterator(keys_.size(), this);
}

CKeyCurveIterator CKeyCurve::Find(const CAnimationKey& key)
{
    SortIfNeeded();
    for (size_t i = 0; i < keys_.size(); ++i)
        if (KeyAt(i).HasSameTime(key))
            return CKeyCurveIterator(i, this);
    return CKeyCurveIterator(keys_.size(), this);
}

CKeyCurveIterator CKeyCurve::FindAtTime(float ms)
{
    CAnimationKey probe;
    probe.SetTime(TruncateToInt32(ms));
    return Find(probe);
}

void CKeyCurve::ShiftTimes(int32_t delta)
{
    for (size_t i = 0; i < keys_.size(); ++i) {
        CAnimationKey& key = KeyAt(i);
        // Added as unsigned so that an overflow wraps instead of being undefined: 2147483647 plus
        // 1 gives -2147483648. A wrapped key changes its place, which the sort below settles.
        key.SetTime(static_cast<int32_t>(static_cast<uint32_t>(key.GetTime()) + static_cast<uint32_t>(delta)));
    }
    Sort();
}

void CKeyCurve::RemoveKey(const CKeyCurveIterator& position)
{
    // End and stale positions past the last key are ignored.
    if (position.GetPosition() >= keys_.size())
        return;
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(position.GetPosition()));
    Relink();
}

void CKeyCurve::Rebuild(const CKeyCurve& source)
{
    if (&source == this)
        return;
    keys_.clear();
    for (size_t i = 0; i < source.keys_.size(); ++i)
        InsertKey(new CAnimationKey(source.KeyAt(i)));
    Sort();
    cachedIndex_ = 0;
}
