#pragma once
// The interpreter of image chunk files: the source pixels compressed with
// zlib, or the image buffer's stored image. Presentation images are written
// as stored images, all others as pixels.
#include "Core/QVChunk/QVInterpreter.h"

#include <cstdint>

class CImageAdapter;

class QVIInterpreter final : public QVInterpreter {
public:
    QVIInterpreter();

    HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl, CComponentAdapter* adapter,
                 Progress* progress) override;
    HRESULT Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter,
                  Progress* progress) override;

    HRESULT ReadPixels(InputStream& input, CImageAdapter& adapter);
    HRESULT ReadStoredImage(InputStream& input, CImageAdapter& adapter);
    HRESULT ReadLegacy(InputStream& input, CImageAdapter& adapter, uint32_t flags);
    HRESULT WritePixels(OutputStream& output, CImageAdapter& adapter);
    HRESULT WriteStoredImage(OutputStream& output, CImageAdapter& adapter);

private:
    uint32_t ReadHeader(InputStream& input, uint32_t& flags);
    // Reads c bytes of zlib data and hands the n pixel bytes to the adapter.
    void InflatePixels(InputStream& input, CImageAdapter& adapter, uint32_t width, uint32_t height, uint32_t n,
                       uint32_t c);
};
