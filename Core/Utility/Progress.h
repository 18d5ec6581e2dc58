#pragma once
// How far one load has come, in percent, and whether it should stop. The
// loader and the interpreter both hold it (reference-counted); a reader on
// one thread may ask while another reports. Work can be split into weighted
// sub-ranges, each with a child Progress of its own. Every operation takes
// the object's lock; a parent takes its children's locks inside its own.
#include "Common/Code/HResult.h"
#include "Core/Utility/RefCounted.h"

#include <cstdint>
#include <mutex>
#include <vector>

constexpr HRESULT kProgressError = MakeHResult(0x80044664u);

class Progress;

// Makes a Progress holding one reference for the caller; answers 0. Raises
// kProgressError for a null out-pointer.
HRESULT CreateProgress(Progress** progress);

class Progress : public RefCounted {
public:
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    HRESULT IsCancelled(bool* cancelled);
    // Asks the load to stop; children are not told.
    HRESULT Cancel();
    // The key of the stage now running and the overall percent, made of the
    // finished sub-ranges' spans and the running one's share.
    HRESULT GetProgress(int32_t* stage, uint16_t* percent);
    // Moves the own percent forward (at most 100) and finishes every
    // sub-range ending at or before it. A percent not above the current one
    // changes nothing and answers kProgressError.
    HRESULT SetProgress(uint16_t percent);
    // The child of the last sub-range added with the key, without a
    // reference; null and kProgressError when there is none.
    HRESULT GetSubRange(int32_t key, Progress** child);
    // Adds the sub-range start..end of this progress with its own child.
    HRESULT AddSubRange(uint16_t start, uint16_t end, int32_t key);

private:
    friend HRESULT CreateProgress(Progress** progress);

    struct SubRange {
        int32_t start;
        int32_t end;
        int32_t key;
        RefHolder<Progress> child;
    };

    Progress() = default;
    ~Progress() override;

    std::mutex lock_;
    int32_t percent_ = 0;
    std::vector<SubRange> subRanges_;
    int32_t stage_ = 0;
    bool cancelled_ = false;
};
