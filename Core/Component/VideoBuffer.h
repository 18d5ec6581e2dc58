#pragma once
// The shared object of a video: an image buffer whose converted store shows
// the video's frames, the frame sink that the playback fills from its own
// threads, and the media command object that drives the playback on a
// worker. The image stores are touched on the control thread only: frames
// wait in the sink until the control thread collects them (when it asks for
// the pixels, and every frame the video is applied). Destruction stops the
// sink first, then the playback and its worker, and only then lets the
// pixels go.
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/MediaImpl.h"
#include "Core/Component/VideoBackend.h"
#include "Core/Component/VideoFrameExchange.h"

class CVideoBuffer final : public CImageBuffer {
public:
    using Media = CMediaImpl<CVideoBackend>;

    CVideoBuffer();
    ~CVideoBuffer() override;

    uint32_t GetClassCode() const override { return kClassCode; }
    // Takes what the sink holds: a new video size rebuilds the stores at the
    // texture size, a new frame becomes the converted store. Control thread.
    void CollectFrame();
    void GetConverted(uint8_t*& pixels, ImageDescriptor& descriptor) override;
    bool IsModified() const override;

    // Frames are refused until the next video size, the load in progress is
    // abandoned, the worker is waited for (at most the stop bound; not at
    // all without `waitForMedia`), and the placeholder comes back.
    void Reset(bool pattern, bool waitForMedia = true);
    // Waits for the worker to run what it was given, at most the stop bound;
    // false, with a log line, when it is still busy then.
    bool WaitForMedia();
    float GetUScale() const { return frames_.GetUScale(); }
    float GetVScale() const { return frames_.GetVScale(); }

    // The videos sharing the buffer that are activated: the player is
    // released when the last of them is deactivated, whoever else holds the
    // buffer. Control thread.
    void JoinActiveHolders() noexcept { ++activeHolders_; }
    // True when it was the last activated holder.
    bool LeaveActiveHolders() noexcept { return activeHolders_ > 0 && --activeHolders_ == 0; }
    int32_t GetActiveHolderCount() const noexcept { return activeHolders_; }

    Media& GetMedia() noexcept { return media_; }
    VideoFrameSink& GetFrameSink() noexcept { return frames_; }

private:
    VideoFrameExchange frames_;
    Media media_;
    int32_t activeHolders_ = 0;
};
