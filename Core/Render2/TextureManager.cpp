/*
 * Sends every texture operation through one checked lookup. The id from a handle or a source goes
 * to Checked, which either returns the GL texture or raises 0x80043AA4, so no operation meets a
 * null texture. The number each caller passes is the line reported with the exception.
 */
#include "Core/Render2/TextureManager.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/RenderInterface/TextureSource.h"

namespace {
constexpr const char16_t* kTextureManagerSource = u"Core\\Render2\\TextureManager";
constexpr HRESULT kBadTextureId = static_cast<HRESULT>(0x80043AA4);
}  // namespace

GLTexture* TextureManager::Find(int32_t id) const
{
    const auto found = textures_.find(id);
    return found == textures_.end() ? nullptr : found->second.get();
}

GLTexture& TextureManager::Checked(int32_t id, int32_t line) const
{
    // The range is tested first, so kNoTexture (-2) is refused without a search.
    GLTexture* texture = id >= 0 && id < TextureCount() ? Find(id) : nullptr;
    if (!texture)
        ThrowQVException(kTextureManagerSource, line, kBadTextureId);
    return *texture;
}

void TextureManager::DeleteTexture(const TextureHandle& handle)
{
    Checked(handle.TextureId, 69).Delete();
}

void TextureManager::ReuploadTexture(TextureSource& source)
{
    Checked(source.GetTextureId(), 82).Reupload(source);
}

void TextureManager::BindTexture(const TextureHandle& handle)
{
    Checked(handle.TextureId, 96).BindAndEnable();
}

void TextureManager::UnbindTexture(const TextureHandle& handle)
{
    Checked(handle.TextureId, 107).Unbind();
}
