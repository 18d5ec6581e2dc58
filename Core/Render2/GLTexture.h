#pragma once
// One GL texture made from an image's converted pixels: sides brought
// to powers of two (at least 64, at most 1024 when both reach 64, except
// for video frames) and to a size the driver accepts, the image keeping the
// resampled pixels.
#include <cstdint>

class TextureSource;

class GLTexture {
public:
    // The smallest power of two at least n, from 2 up to 2^20; 0 outside.
    static int32_t PowerOfTwo(int64_t n);

    explicit GLTexture(const TextureSource* owner) : owner_(owner) {}
    GLTexture(const GLTexture&) = delete;
    GLTexture& operator=(const GLTexture&) = delete;
    // The GL name is left to the GL context's own deletion.
    ~GLTexture() = default;

    void Upload(TextureSource& source);
    void Reupload(TextureSource& source);
    void Delete();
    void BindAndEnable();
    void Unbind();

    bool IsPending() const { return pending_ != 0; }
    uint32_t Name() const { return name_; }
    // The image this texture was made for.
    const TextureSource* Owner() const { return owner_; }

private:
    // What the texture was last given whole.
    struct Shape {
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        bool operator==(const Shape&) const = default;
    };
    // Writes the source's pixels over the texture's when they have the shape
    // it holds; false, writing nothing, when they do not.
    bool ReplacePixels(TextureSource& source);

    const TextureSource* owner_;
    uint8_t pending_ = 1;
    uint32_t name_ = 0;
    Shape uploaded_;
};
