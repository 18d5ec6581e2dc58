#pragma once
// Makes and uploads the GL texture of an image buffer on first use, and
// again when the buffer changed or carries video frames.
#include "Core/Render2/TextureManager.h"

#include <vector>

class GLTextureManager : public TextureManager {
public:
    // Frames that change every time they are drawn.
    static constexpr int32_t kStreamingPixelFormat = 2;

    // Answers the buffer's texture id. An id this manager does not hold for
    // this very buffer (left from another render context) is replaced.
    int32_t AcquireTexture(TextureSource& source, bool reupload) override;

    const std::vector<uint32_t>& Names() const { return names_; }

private:
    std::vector<uint32_t> names_;
};
