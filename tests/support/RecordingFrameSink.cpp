/*
 * Rebuilds each delivered frame as a four-byte-per-pixel image and reads from it which picture of
 * the generated clip it shows. Both copy methods lead to Record and differ only in the flip flag.
 */
#include "tests/support/RecordingFrameSink.h"

#include "Core/Component/FrameRowCopy.h"
#include "samples/GeneratedVideoClip.h"

#include <algorithm>

int32_t ShownClipPicture(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, bool bottomRowFirst)
{
    // Too small for the clip's bar.
    if (width < 16 || height < 4)
        return -1;
    // Finds a picture row, counted from the top, in either storage order: with height 120 and the
    // bottom row first, row 30 is stored row 89.
    const auto row = [&](int32_t pictureRow) {
        const int32_t stored = bottomRowFirst ? height - 1 - pictureRow : pictureRow;
        return pixels + static_cast<size_t>(stored) * static_cast<size_t>(rowBytes);
    };
    // Reads the green byte of the middle pixel three quarters down: at 160 by 120 that is row 90,
    // byte 321.
    const int32_t picture = GeneratedVideoClip::FrameForGrey(row(height * 3 / 4)[static_cast<size_t>(width / 2) * 4 + 1]);
    const int32_t barMiddle = GeneratedVideoClip::BarLeft(picture, width) + 8;
    // The grey alone is not enough: the bar must also be bright, above 200, at the place that
    // belongs to this picture.
    return row(height / 4)[static_cast<size_t>(barMiddle) * 4 + 1] > 200 ? picture : -1;
}

void RecordingFrameSink::SetVideoSize(int32_t width, int32_t height, int32_t format)
{
    std::lock_guard hold(lock_);
    sizes_.push_back({width, height, format});
}

void RecordingFrameSink::CopyFrameRows(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                                       int32_t)
{
    Record(width, height, pitch, pixels, false);
}

void RecordingFrameSink::CopyFrameRowsFlipped(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels,
                                              int32_t)
{
    Record(width, height, pitch, pixels, true);
}

void RecordingFrameSink::Record(int32_t width, int32_t height, int32_t pitch, const uint8_t* pixels, bool flipped)
{
    // The rows as the video's store would hold them (the image's bottom row
    // first), copied as the store copies them.
    int32_t shown = -1;
    // A frame without pixels or with a size or pitch of zero or less still counts, but shows -1.
    if (pixels && width > 0 && height > 0 && pitch > 0) {
        const size_t storeRowBytes = size_t{4} * static_cast<size_t>(width);
        std::vector<uint8_t> store(storeRowBytes * static_cast<size_t>(height));
        // The bytes asked for per row fit both sides: width 100 needs 400, so a pitch of 416 gives
        // 400 and a pitch of 384 gives 384.
        CopyFrameRowsInto(store.data(), storeRowBytes, pixels, static_cast<size_t>(pitch),
                          std::min(storeRowBytes, static_cast<size_t>(pitch)), height, flipped);
        shown = ShownClipPicture(store.data(), width, height, static_cast<int32_t>(storeRowBytes), true);
    }
    // Taken only after the copy and the decoding, so readers do not wait for them.
    std::lock_guard hold(lock_);
    ++frames_;
    if (!flipped)
        ++unflipped_;
    shown_ = shown;
}

int32_t RecordingFrameSink::GetUnflippedCount() const
{
    std::lock_guard hold(lock_);
    return unflipped_;
}

std::vector<RecordingFrameSink::Size> RecordingFrameSink::GetSizes() const
{
    std::lock_guard hold(lock_);
    return sizes_;
}

int32_t RecordingFrameSink::GetFrameCount() const
{
    std::lock_guard hold(lock_);
    return frames_;
}

int32_t RecordingFrameSink::GetShownPicture() const
{
    std::lock_guard hold(lock_);
    return shown_;
}
