#pragma once
// The asset coder start-up installs: every read and write of an asset's
// data, by MIME type or by URL, goes to the coordinator.
#include "Core/Component/AssetCoder.h"

class CoordinatorAssetCoder final : public IAssetCoder {
public:
    static CoordinatorAssetCoder& Instance();

    HRESULT ReadAsset(InputStream* stream, const WideString& mimeType, const WideString& sourceUrl,
                      CAsset* component, Progress* progress) override;
    HRESULT WriteAsset(OutputStream* stream, const WideString& mimeType, CAsset* component,
                       Progress* progress) override;
    HRESULT ReadAssetFromUrl(const Url* url, CAsset* component, Progress* progress) override;
    HRESULT WriteAssetToUrl(const Url* url, CAsset* component, Progress* progress) override;
};
