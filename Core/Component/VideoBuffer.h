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

    // Frames are refused until the next video size, the worker is waited
    // for, and the placeholder comes back.
    void Reset(bool pattern);
    float GetUScale() const { return frames_.GetUScale(); }
    float GetVScale() const { return frames_.GetVScale(); }

    Media& GetMedia() noexcept { return media_; }
    VideoFrameSink& GetFrameSink() noexcept { return frames_; }

private:
    VideoFrameExchange frames_;
    Media media_;
};
