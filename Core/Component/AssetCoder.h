#pragma once
// Reads an asset's data into its component and writes it back: by MIME type
// from a stream (a library item's embedded data) or by the file extension of
// a URL (the component factory's reads and writes by URL). Start-up installs
// the interpreter coordinator here; the library and the component factory
// read and write through whatever is installed, without knowing it.
#include "Common/Code/HResult.h"
#include "Common/Code/WideString.h"

class CAsset;
class InputStream;
class OutputStream;
class Progress;
class Url;

class IAssetCoder {
public:
    virtual ~IAssetCoder() = default;
    virtual HRESULT ReadAsset(InputStream* stream, const WideString& mimeType, const WideString& sourceUrl,
                              CAsset* component, Progress* progress) = 0;
    virtual HRESULT WriteAsset(OutputStream* stream, const WideString& mimeType, CAsset* component,
                               Progress* progress) = 0;
    virtual HRESULT ReadAssetFromUrl(const Url* url, CAsset* component, Progress* progress) = 0;
    virtual HRESULT WriteAssetToUrl(const Url* url, CAsset* component, Progress* progress) = 0;
};

namespace AssetCoder {
// Borrowed; null uninstalls. Set at start-up, before any load.
void Install(IAssetCoder* coder) noexcept;
IAssetCoder* Installed() noexcept;
} // namespace AssetCoder
