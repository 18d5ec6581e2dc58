/*
 * Turns a source's converted pixels into one GL texture with power-of-two sides and no mipmaps. An
 * upload picks the size, resamples the source in place, lets the driver's proxy check shrink it
 * further, and sends the pixels only if they match the final size. The shape recorded then lets a
 * later frame of equal size and format overwrite the texture instead of replacing it. These calls
 * need a current GL context.
 */
#include "Core/Render2/GLTexture.h"

#include "Core/Render2/GLTextureManager.h"

#include "Core/ImageCodec/ImageDescriptor.h"
#include "Core/ImageCodec/ImageResampling.h"
#include "Core/RenderInterface/TextureSource.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>

namespace {

constexpr int32_t kMinimumSide = 64;
// Streaming images are exempt from this limit; for them the proxy check decides.
constexpr int32_t kMaximumSide = 1024;
// Such pixels still take 4 bytes each; only the texture's internal format drops the alpha.
constexpr int32_t kFormatNoAlpha = 3;
constexpr int32_t kFormatPackedBGRA = 24;

// Resamples the image's converted pixels to width x height and keeps them
// there as its converted pixels.
void ResampleInto(TextureSource& source, bool nearest, int32_t width, int32_t height)
{
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    source.GetConverted(pixels, descriptor);
    uint8_t* resampled = nullptr;
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(height);
    if (nearest)
        ShrinkImage(0, pixels, descriptor.Width, descriptor.Height, &resampled, w, h, 4);
    else
        EnlargeImage(1, pixels, descriptor.Width, descriptor.Height, &resampled, w, h, 4);
    // On failure the source keeps its old pixels and size, which the size check in Upload then
    // catches.
    if (!resampled)
        return;
    descriptor.Width = w;
    descriptor.Height = h;
    descriptor.RowBytes = 4 * w;
    source.SetConverted(resampled, descriptor);
    std::free(resampled);
}

// A proxy texture takes no pixels and only tests whether the driver could hold such an image; GL
// reports a width and height of 0 when it could not.
bool ProxyAccepts(GLint internalFormat, int32_t width, int32_t height, GLenum type)
{
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_BGRA_EXT, type, nullptr);
    GLint acceptedWidth = 0;
    GLint acceptedHeight = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &acceptedWidth);
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &acceptedHeight);
    return acceptedWidth != 0 && acceptedHeight != 0;
}

}  // namespace

// The smallest power of two that is at least n, but never below 2: 1 gives 2, 64 stays 64, 65
// gives 128. Outside 1 to 1048576 the result is 0.
int32_t GLTexture::PowerOfTwo(int64_t n)
{
    for (int32_t i = 0; i < 20; ++i) {
        const int64_t low = int64_t{1} << i;
        if (low <= n && n <= 2 * low)
            return static_cast<int32_t>(2 * low);
    }
    return 0;
}

// Always generates a new name, so an existing texture must be deleted first, as Reupload does. The
// early returns leave a name without an image and pending_ unchanged.
void GLTexture::Upload(TextureSource& source)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    name_ = name;
    glBindTexture(GL_TEXTURE_2D, name_);

    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    source.GetConverted(pixels, descriptor);
    const int32_t w = static_cast<int32_t>(descriptor.Width);
    const int32_t h = static_cast<int32_t>(descriptor.Height);
    int32_t width = PowerOfTwo(descriptor.Width);
    int32_t height = PowerOfTwo(descriptor.Height);
    // A 40 x 20 image becomes 64 x 64. When only the width is short, the height keeps its power of
    // two: 40 x 200 becomes 64 x 256.
    if (width < kMinimumSide) {
        width = kMinimumSide;
        if (height < kMinimumSide)
            height = kMinimumSide;
        ResampleInto(source, false, width, height);
    } else if (height < kMinimumSide) {
        height = kMinimumSide;
        ResampleInto(source, false, width, height);
    } else if (descriptor.Tag != GLTextureManager::kStreamingPixelFormat
               && (width > kMaximumSide || height > kMaximumSide)) {
        // Video frames keep their size up to what the driver takes (below).
        if (width > kMaximumSide)
            width = kMaximumSide;
        if (height > kMaximumSide)
            height = kMaximumSide;
        ResampleInto(source, true, width, height);
    } else if (width != w || height != h) {
        ResampleInto(source, false, width, height);
    }

    GLint internalFormat = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    if (descriptor.Format == kFormatNoAlpha) {
        internalFormat = GL_RGB;
    } else if (descriptor.Format == kFormatPackedBGRA) {
        internalFormat = GL_RGBA8;
        type = GL_UNSIGNED_INT_8_8_8_8_REV;
    }

    // Halving every side that can still shrink makes each try smaller than
    // the last, so the loop ends at 1 x 1 at the latest.
    bool reduced = false;
    // If 4096 x 1024 is refused, 2048 x 512 is tried next, then 1024 x 256.
    while (!ProxyAccepts(internalFormat, width, height, type)) {
        if (width == 1 && height == 1)
            return;
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        reduced = true;
    }
    if (reduced)
        ResampleInto(source, false, width, height);

    // Fetched again because resampling replaces the source's converted pixels and their
    // descriptor; the values read at the top may be out of date.
    source.GetConverted(pixels, descriptor);
    // Only pixels that really cover the texture go to GL.
    if (static_cast<int32_t>(descriptor.Width) != width || static_cast<int32_t>(descriptor.Height) != height ||
        descriptor.RowBytes != 4 * descriptor.Width || descriptor.ByteSize() < 4ull * width * height)
        return;
    // Unpack settings are context-wide and may hold another value, such as the 1 set by a pixel
    // read. A row length of 0 means rows exactly as long as the texture is wide.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_BGRA_EXT, type, pixels);
    // Reached only once pixels were handed to GL; until then Reupload does not try to overwrite
    // the texture.
    pending_ = 0;
    uploaded_ = Shape{width, height, descriptor.Format};
}

void GLTexture::Reupload(TextureSource& source)
{
    // Pixels of the shape the texture holds (a video's next frame) go into
    // it: a new texture every frame would leave each old one to the driver
    // until it has drawn with it, a frame's pixels held per frame shown.
    if (name_ != 0 && !pending_ && ReplacePixels(source))
        return;
    Delete();
    Upload(source);
}

// Returns false without touching GL if the pixels do not fit. uploaded_ is the size after
// resampling, so a frame arriving as 300 x 200 does not match its 512 x 256 texture and takes the
// full upload, while a 512 x 256 frame is written in place.
bool GLTexture::ReplacePixels(TextureSource& source)
{
    uint8_t* pixels = nullptr;
    ImageDescriptor descriptor;
    source.GetConverted(pixels, descriptor);
    const Shape shape{static_cast<int32_t>(descriptor.Width), static_cast<int32_t>(descriptor.Height), descriptor.Format};
    if (!pixels || !(shape == uploaded_) || descriptor.RowBytes != 4 * descriptor.Width ||
        descriptor.ByteSize() < 4ull * descriptor.Width * descriptor.Height)
        return false;
    const GLenum type = descriptor.Format == kFormatPackedBGRA ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Overwrites the existing storage, whose size and internal format it cannot change; hence the
    // exact shape test above.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, shape.width, shape.height, GL_BGRA_EXT, type, pixels);
    return true;
}

void GLTexture::Delete()
{
    const GLuint name = name_;
    // GL ignores the name 0, so deleting before the first upload or twice in a row does nothing.
    glDeleteTextures(1, &name);
    name_ = 0;
    // Forgotten together with the name, so the shape of a deleted texture cannot match later
    // pixels.
    uploaded_ = Shape{};
}

void GLTexture::BindAndEnable()
{
    glBindTexture(GL_TEXTURE_2D, name_);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // GL's default minifying filter expects mipmaps. With only level 0 uploaded the texture would
    // count as incomplete and not be applied. Filters belong to the bound texture, so they follow
    // the bind.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void GLTexture::Unbind()
{
    glBindTexture(GL_TEXTURE_2D, 0);
}
