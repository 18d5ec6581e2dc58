// The image-file interpreter on arbitrary bytes, read into a fresh image;
// whatever it accepts must decode to pixels of the size it claims.
#include "Common/Code/TuvikException.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageAdapter.h"
#include "Core/PluginQVI/QVIInterpreter.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 16 MiB are skipped, which also keeps the narrowing of size to 32 bits below
    // exact.
    if (size > (1u << 24))
        return 0;
    CAsset* made = nullptr;
    CComponentFactory::Instance().Create(1, 1, kTypeImage, &made);
    // The owner frees the asset on every return; image is only a second, typed pointer to the same
    // object.
    std::unique_ptr<CAsset> owner(made);
    auto* image = dynamic_cast<CImage*>(made);
    if (!image)
        std::abort();
    BufferedMemoryReader memory;
    memory.SetBuffer(data, static_cast<uint32_t>(size));
    DataInputStream input(&memory);
    CImageAdapter adapter(image);
    QVIInterpreter interpreter;
    try {
        interpreter.Read(&input, u"image/x-qv-image-qx", u"", &adapter, nullptr);
        uint8_t* pixels = nullptr;
        ImageDescriptor descriptor;
        image->GetImageBuffer()->GetConverted(pixels, descriptor);
        // Touches the last byte the descriptor claims: with 16 bytes a row and 4 rows that is
        // index 63. A smaller buffer then shows up under ASan, and volatile keeps the otherwise
        // unused read from being dropped.
        volatile uint8_t last = pixels[static_cast<size_t>(descriptor.RowBytes) * descriptor.Height - 1];
        (void)last;
    } catch (const CTuvikException&) {
    }
    return 0;
}
