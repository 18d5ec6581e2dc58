#pragma once
// The textures of one render context under dense ids 0, 1, 2, ... kept in
// the image buffers' texture handles. An id is good only for the buffer its
// texture was made for: ids outlive a replaced render context, and an old id
// must never reach another image's texture.
#include "Core/Render2/GLTexture.h"
#include "Core/RenderInterface/TextureHandle.h"

#include <cstdint>
#include <map>
#include <memory>

class TextureSource;

class TextureManager {
public:
    TextureManager() = default;
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;
    virtual ~TextureManager() = default;

    int32_t TextureCount() const { return static_cast<int32_t>(textures_.size()); }
    // Each raises 0x80043AA4 for an id outside 0 <= id < TextureCount().
    void DeleteTexture(const TextureHandle& handle);
    void BindTexture(const TextureHandle& handle);
    void UnbindTexture(const TextureHandle& handle);
    void ReuploadTexture(TextureSource& source);
    virtual int32_t AcquireTexture(TextureSource& source, bool reupload) = 0;

    // The texture under the id, or null.
    GLTexture* Find(int32_t id) const;

protected:
    GLTexture& Checked(int32_t id, int32_t line) const;

    std::map<int32_t, std::unique_ptr<GLTexture>> textures_;
};
