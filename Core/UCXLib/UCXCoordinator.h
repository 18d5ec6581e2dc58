#pragma once
// Every read or write of an asset's data: takes the interpreter of the MIME
// type (or of a URL's file extension) from the interpreter cache, checks it
// can do the job for the asset's type, runs it over the asset's adapter and
// hands it back. The installed asset coder forwards to it.
#include "Common/Code/HResult.h"
#include "Common/Code/WideString.h"

#include <cstdint>

class CAsset;
class IInterpreter;
class IInterpreterRegistry;
class InputStream;
class OutputStream;
class Progress;
class Url;

class UCXCoordinator {
public:
    static UCXCoordinator& Instance();

    UCXCoordinator();
    UCXCoordinator(const UCXCoordinator&) = delete;
    UCXCoordinator& operator=(const UCXCoordinator&) = delete;
    virtual ~UCXCoordinator();

    HRESULT GetInterpreter(const WideString& mimeType, IInterpreter** out);
    // 0 when every entry was registered; 1 when the registry has none or an
    // entry cannot be read.
    HRESULT RegisterInterpreters(IInterpreterRegistry* registry);
    HRESULT UnregisterInterpreters(IInterpreterRegistry* registry);
    HRESULT ReadAsset(InputStream* stream, const WideString& mimeType, const WideString& sourceUrl,
                      CAsset* asset, Progress* progress);
    HRESULT WriteAsset(OutputStream* stream, const WideString& mimeType, CAsset* asset, Progress* progress);
    HRESULT ReadAssetFromUrl(const Url* url, CAsset* asset, Progress* progress);
    HRESULT WriteAssetToUrl(const Url* url, CAsset* asset, Progress* progress);

    static int32_t GetInstanceCount();
};
