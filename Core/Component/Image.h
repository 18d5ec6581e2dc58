#pragma once
// The still image: its pixels live in a counted image buffer that copies of
// the image share and the library keeps by GUID. Its compression attributes
// are the buffer's compression options.
#include "Core/Component/ImageBase.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/SharedBufferHolder.h"

class CImage : public CImageBase, public SharedBufferHolder<CImageBuffer> {
public:
    CImage();

    int32_t GetImageWidth() override;
    int32_t GetImageHeight() override;
    CImageBuffer* GetImageBuffer() override { return GetBuffer(); }
    // Decodes the stored image first; one that cannot be read is told once
    // to the author and left out, so what it covers is drawn without it.
    TextureSource* GetDrawnTexture() override;
    // A new empty buffer; others that shared the old one keep it.
    virtual void NewImageBuffer();
    virtual void SetCompressionOptions(const CompressionOptions& options);
    virtual void GetCompressionOptions(CompressionOptions& options);
    virtual void SetCompressionType(int32_t value);
    virtual int32_t GetCompressionType();
    virtual void SetCompressionQuality(float value);
    virtual float GetCompressionQuality();
    virtual void SetCompressionSize(float value);
    virtual float GetCompressionSize();

    Publishable* CreatePublishable() override;
    bool HasSharedBuffer() const override { return true; }
    uint64_t GetDecodedBytes() const override { return GetBuffer()->GetDecodedBytes(); }
    void GetSharedBufferGuid(Guid& guid) const override;
    void SetSharedBufferGuid(const Guid& guid) override;
    void LoadPublishable(const Publishable& source) override;
    // Copies only another image, then shares its buffer.
    void CopyFrom(const CAsset* other) override;

    uint32_t GetSourceWidth() const;
    uint32_t GetSourceHeight() const;

private:
    CImageBuffer& Buffer() const;
    bool toldUnreadable_ = false;
    template <typename Change>
    void ChangeOptions(Change change);
};
