#pragma once
// The adapter of a video: the image operations, then its source and its
// Connect flag, which the video-file interpreter sets.
#include "Core/Component/ImageAdapter.h"

class CVideo;

class CVideoAdapter : public CImageAdapter {
public:
    explicit CVideoAdapter(CVideo* component);

    // The text stays the video's; valid until the next call.
    virtual const char16_t* GetRemoteSource();
    virtual void SetRemoteSource(const char16_t* source);
    virtual bool GetConnect();
    virtual void SetConnect(bool connect);

    CVideo* GetVideo() const noexcept { return typed_; }

private:
    CVideo* typed_;
    WideString remoteSource_;
};
