/*
 * Tracks how far a piece of work has come and whether it should stop, as a tree of Progress
 * objects with one lock each. SetProgress moves a node forward and pushes completion down into its
 * sub-ranges; GetProgress goes the other way and rebuilds percent and stage from the children. A
 * child never reaches back to its parent, so locks are taken only downward.
 */
#include "Core/Utility/Progress.h"

#include "Common/Code/QVExceptionClass.h"

#include <cstdlib>
#include <new>

namespace {
constexpr const char16_t* kProgressSource = u"Core\\Utility\\Progress";
constexpr int32_t kFullPercent = 100;
// A sub-range's share is weighted with the single-precision 0.01, so a
// finished span of 50 adds 49, not 50.
constexpr double kPercentWeight = static_cast<double>(0.01f);

template <typename T>
void RaiseIfNull(const T* pointer, int32_t line)
{
    if (!pointer)
        ThrowQVException(kProgressSource, line, kProgressError);
}
} // namespace

HRESULT CreateProgress(Progress** progress)
{
    RaiseIfNull(progress, __LINE__);
    Progress* made = new (std::nothrow) Progress();
    if (!made)
        ThrowQVException(kProgressSource, __LINE__, kProgressError);
    made->AddRef();
    *progress = made;
    return S_OK;
}

Progress::~Progress()
{
    // Releases the children last first; one that somebody else still references lives on.
    while (!subRanges_.empty())
        subRanges_.pop_back();
}

HRESULT Progress::IsCancelled(bool* cancelled)
{
    RaiseIfNull(cancelled, __LINE__);
    std::lock_guard lock(lock_);
    *cancelled = cancelled_;
    return S_OK;
}

HRESULT Progress::Cancel()
{
    std::lock_guard lock(lock_);
    cancelled_ = true;
    return S_OK;
}

HRESULT Progress::GetProgress(int32_t* stage, uint16_t* percent)
{
    RaiseIfNull(stage, __LINE__);
    RaiseIfNull(percent, __LINE__);
    std::lock_guard lock(lock_);
    *stage = stage_;
    *percent = 0;
    HRESULT status = S_OK;
    // At 100 the children are no longer asked, so a node set to 100 stays there.
    if (!subRanges_.empty() && percent_ < kFullPercent) {
        int64_t sum = 0;
        for (const SubRange& subRange : subRanges_) {
            if (!subRange.child)
                ThrowQVException(kProgressSource, __LINE__, kProgressError);
            int32_t childStage = 0;
            uint16_t childPercent = 0;
            status = subRange.child->GetProgress(&childStage, &childPercent);
            ThrowIfFailed(status, kProgressSource, __LINE__, kProgressError);
            const int32_t span = std::abs(subRange.end - subRange.start);
            // Each term is cut to a whole number: with ranges 0..50 and 50..100, a finished first
            // child adds 49 and a second one at 40 adds 19, giving 68.
            sum += static_cast<int64_t>(span * kPercentWeight * childPercent);
            if (childPercent < kFullPercent) {
                // The first unfinished child names the stage and ends the sum, so sub-ranges count
                // in the order they were added.
                stage_ = subRange.key;
                *stage = stage_;
                break;
            }
        }
        percent_ = static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum);
    }
    *percent = static_cast<uint16_t>(percent_ < 0 ? 0 : percent_ > kFullPercent ? kFullPercent : percent_);
    return status;
}

HRESULT Progress::SetProgress(uint16_t percent)
{
    std::lock_guard lock(lock_);
    const int32_t target = percent > kFullPercent ? kFullPercent : percent;
    if (target <= percent_)
        return kProgressError;
    if (subRanges_.empty()) {
        percent_ = target;
        return S_FALSE;
    }
    for (const SubRange& subRange : subRanges_) {
        if (!subRange.child)
            ThrowQVException(kProgressSource, __LINE__, kProgressError);
        // With target 60 and ranges 0..50 and 50..100, the first child goes to 100; the second is
        // given 0, which it refuses as not above its own percent, and so keeps its state.
        subRange.child->SetProgress(subRange.end <= target ? kFullPercent : 0);
    }
    percent_ = target;
    return S_OK;
}

HRESULT Progress::GetSubRange(int32_t key, Progress** child)
{
    RaiseIfNull(child, __LINE__);
    std::lock_guard lock(lock_);
    for (auto it = subRanges_.rbegin(); it != subRanges_.rend(); ++it) {
        // The borrowed pointer stays valid while this object lives, as only the destructor removes
        // sub-ranges.
        if (it->key == key) {
            *child = it->child.Get();
            return S_OK;
        }
    }
    *child = nullptr;
    return kProgressError;
}

HRESULT Progress::AddSubRange(uint16_t start, uint16_t end, int32_t key)
{
    std::lock_guard lock(lock_);
    Progress* made = nullptr;
    CreateProgress(&made);
    RefHolder<Progress> child;
    // The count goes from 1 to 2 here.
    child = made;
    made->Release(); // the holder keeps the only reference
    try {
        subRanges_.push_back(SubRange{start, end, key, std::move(child)});
    } catch (const std::bad_alloc&) {
        ThrowQVException(kProgressSource, __LINE__, kProgressError);
    }
    return S_OK;
}
