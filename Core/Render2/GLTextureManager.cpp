/*
 * Looks up a source's GL texture by the id the source carries, makes and uploads one when none
 * fits, and uploads a held one again on request or for streaming frames.
 */
#include "Core/Render2/GLTextureManager.h"

#include "Core/RenderInterface/TextureSource.h"

int32_t GLTextureManager::AcquireTexture(TextureSource& source, bool reupload)
{
    GLTexture* texture = Find(source.GetTextureId());
    if (texture && texture->Owner() != &source)
        texture = nullptr;
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    // Needed before the branch, because the descriptor's tag can force a new upload.
    source.GetConverted(pixels, descriptor);
    if (!texture) {
        const int32_t id = TextureCount();
        source.SetTextureId(id);
        auto made = std::make_unique<GLTexture>(&source);
        made->Upload(source);
        names_.push_back(made->Name());
        textures_[id] = std::move(made);
    } else if (reupload || descriptor.Tag == kStreamingPixelFormat) {
        texture->Reupload(source);
    }
    return source.GetTextureId();
}
