/*
 * Passes asset reads and writes unchanged to the process-wide UCXCoordinator and returns its
 * status. Nothing is caught here, so the exceptions the coordinator raises for failures reach the
 * caller.
 */
#include "Core/UCXLib/CoordinatorAssetCoder.h"

#include "Core/UCXLib/UCXCoordinator.h"

CoordinatorAssetCoder& CoordinatorAssetCoder::Instance()
{
    // Never destroyed: a control thread left running may still load while
    // the process exits.
    static CoordinatorAssetCoder* const coder = new CoordinatorAssetCoder;
    return *coder;
}

HRESULT CoordinatorAssetCoder::ReadAsset(InputStream* stream, const WideString& mimeType, const WideString& sourceUrl,
                                         CAsset* component, Progress* progress)
{
    // The first use of the coordinator constructs it, and that copies the built-in registry's rows
    // into the interpreter cache, so those rows must be registered before the first read or write.
    return UCXCoordinator::Instance().ReadAsset(stream, mimeType, sourceUrl, component, progress);
}

HRESULT CoordinatorAssetCoder::WriteAsset(OutputStream* stream, const WideString& mimeType, CAsset* component,
                                          Progress* progress)
{
    return UCXCoordinator::Instance().WriteAsset(stream, mimeType, component, progress);
}

HRESULT CoordinatorAssetCoder::ReadAssetFromUrl(const Url* url, CAsset* component, Progress* progress)
{
    return UCXCoordinator::Instance().ReadAssetFromUrl(url, component, progress);
}

HRESULT CoordinatorAssetCoder::WriteAssetToUrl(const Url* url, CAsset* component, Progress* progress)
{
    return UCXCoordinator::Instance().WriteAssetToUrl(url, component, progress);
}
