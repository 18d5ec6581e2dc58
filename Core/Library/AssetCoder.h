#pragma once
// Decodes a library item's embedded data into its component and encodes it
// back, by MIME type. The interpreter coordinator installs itself here; the
// library reads and writes through whatever is installed.
#include "Common/Code/HResult.h"
#include "Common/Code/WideString.h"

class CAsset;
class InputStream;
class OutputStream;
class Progress;

class IAssetCoder {
public:
    virtual ~IAssetCoder() = default;
    virtual HRESULT ReadAsset(InputStream* stream, const WideString& mimeType, const WideString& sourceUrl,
                              CAsset* component, Progress* progress) = 0;
    virtual HRESULT WriteAsset(OutputStream* stream, const WideString& mimeType, CAsset* component,
                               Progress* progress) = 0;
};

namespace AssetCoder {
// Borrowed; null uninstalls. Set at start-up, before any load.
void Install(IAssetCoder* coder) noexcept;
IAssetCoder* Installed() noexcept;
} // namespace AssetCoder
