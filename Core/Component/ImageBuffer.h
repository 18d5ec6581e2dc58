#pragma once
// The pixels of an image, shared by GUID: the source store as given, the
// compressed block (one stored image, what a presentation file carries) and
// the converted store that the renderer turns into a texture (normally the
// compressed block decoded again). No lock: images live on the control thread.
#include "Core/Component/CompressionOptions.h"
#include "Core/Component/SharedBuffer.h"
#include "Core/ImageCodec/ImageCompressor.h"
#include "Core/ImageCodec/ImageDescriptor.h"
#include "Core/RenderInterface/RenderObject.h"
#include "Core/RenderInterface/TextureHandle.h"
#include "Core/RenderInterface/TextureSource.h"
#include "Common/Code/WideString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CImageBuffer : public CSharedBuffer, public TextureSource {
public:
    static constexpr uint32_t kClassCode = MakeRenderClassCode("QVIB");

    CImageBuffer();
    ~CImageBuffer() override = default;

    virtual uint32_t GetClassCode() const { return kClassCode; }
    // A new uninitialised source block; the caller fills it through GetSource
    // and hands it back with SetSource.
    virtual void AllocateSource(uint32_t width, uint32_t height);
    int32_t GetTextureId() const override { return textureId_; }
    void SetTextureId(int32_t id) override { textureId_ = id; }
    // Keeps a copy of a stored image; its size comes from its own header.
    virtual void SetCompressed(const uint8_t* block);
    // Compresses the source anew and returns the buffer's own block.
    virtual void GetCompressed(const uint8_t*& block, uint32_t& size);
    // The stored image held now, without compressing; null and 0 when none.
    void GetHeldCompressed(const uint8_t*& block, uint32_t& size) const noexcept
    {
        block = compressed_.empty() ? nullptr : compressed_.data();
        size = static_cast<uint32_t>(compressed_.size());
    }
    virtual void SetSource(const uint8_t* pixels, const ImageDescriptor& descriptor);
    virtual void GetSource(uint8_t*& pixels, ImageDescriptor& descriptor);
    void SetConverted(const uint8_t* pixels, const ImageDescriptor& descriptor) override;
    // Decodes when there is no converted store yet.
    void GetConverted(uint8_t*& pixels, ImageDescriptor& descriptor) override;
    // Decodes when there is no converted store yet, as GetConverted, without
    // raising: false, with the decoder's reason (empty for a buffer that
    // holds no pixels at all), when there is nothing to draw. A stored image
    // that cannot be read is tried once, not again each frame, until the
    // buffer is given other pixels.
    bool PrepareConverted(WideString& whyNot);
    virtual void Compress();
    virtual void Decompress();
    // 16 x 16 pixels: a visible pattern, or transparent black.
    virtual void MakePlaceholder(bool pattern);
    virtual void SetCompressionOptions(const CompressionOptions& options);
    virtual void GetCompressionOptions(CompressionOptions& options) const { options = options_; }
    virtual void SetExtra(int32_t value);
    // True unless the converted pixels are known to be opaque.
    virtual bool HasTransparency() const { return convertedDescriptor_.IsOpaque == 0; }
    void SetModified(bool modified) override { modified_ = modified; }
    bool IsModified() const override { return modified_; }
    virtual uint32_t GetConvertedWidth() const { return convertedDescriptor_.Width; }
    virtual uint32_t GetConvertedHeight() const { return convertedDescriptor_.Height; }
    virtual uint32_t GetSourceWidth() const { return sourceDescriptor_.Width; }
    virtual uint32_t GetSourceHeight() const { return sourceDescriptor_.Height; }
    // Alpha becomes the mean of blue, green and red.
    virtual void LuminanceToAlpha();
    TextureHandle& GetTexture() override;

    uint64_t GetDecodedBytes() const override;
    bool HasSource() const noexcept { return source_ != nullptr; }
    bool HasConverted() const noexcept { return converted_ != nullptr; }
    bool HasCompressed() const noexcept { return !compressed_.empty(); }

protected:
    // A buffer of a kind built on the image buffer (a video's).
    explicit CImageBuffer(int32_t bufferType);
    // Swaps the converted store with the block and its descriptor, without
    // copying, and marks the pixels changed.
    void ExchangeConverted(std::unique_ptr<uint8_t[]>& block, ImageDescriptor& descriptor) noexcept;
    void ReleaseCompressed() noexcept { compressed_.clear(); }

private:
    void ReleaseConverted() noexcept;

    ImageDescriptor sourceDescriptor_;
    std::unique_ptr<uint8_t[]> source_;
    ImageDescriptor convertedDescriptor_;
    std::unique_ptr<uint8_t[]> converted_;
    CompressionOptions options_;
    std::vector<uint8_t> compressed_;
    ImageCompressor compressor_;
    int32_t textureId_ = TextureHandle::kNoTexture;
    bool modified_ = false;
    // Why the stored image held now cannot be read, once decoding failed.
    WideString unreadable_;
    TextureHandle texture_;
};
