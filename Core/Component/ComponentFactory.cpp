/*
 * Makes components in two steps, construction by a registered creator and then initialisation with
 * the ids, and hands one out only when both have succeeded. CreateFromUrl builds on Create and
 * then lets the installed coder fill the component; WriteToUrl uses the same coder in the other
 * direction. Misuse such as a null argument is raised as an exception, while the URL methods turn
 * later failures into a result code. Callers therefore have to be ready for both.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/ComponentFailure.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Asset.h"
#include "Core/Component/AdapterCreator.h"
#include "Core/Component/AssetCoder.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Component/Model.h"
#include "Core/Component/PrimitiveModels.h"
#include "Core/Utility/AssetTypeRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Progress.h"
#include "Core/Utility/VAssetCreator.h"
#include "IO/Url.h"

#include <memory>
#include <new>

namespace {
constexpr const char16_t* kComponentFactorySource = u"Core\\Component\\ComponentFactory";

// A progress object for one read or write by URL, held by the caller.
RefHolder<Progress> NewProgress()
{
    Progress* progress = nullptr;
    ThrowIfFailed(CreateProgress(&progress), kComponentFactorySource, __LINE__, kComponentFailure);
    if (!progress)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    // The holder is built before the creation reference is released; in the other order the object
    // could be gone before it is held.
    RefHolder<Progress> holder(progress);
    progress->Release();
    return holder;
}

// What reads and writes assets by URL: installed at start-up.
IAssetCoder& InstalledCoder()
{
    // Looked up on each call, so a read or write uses whichever coder is installed at that moment.
    IAssetCoder* coder = AssetCoder::Installed();
    if (!coder)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    return *coder;
}
} // namespace

CComponentFactory& CComponentFactory::Instance()
{
    // Never destroyed: components may be made during static destruction.
    static CComponentFactory* factory = new CComponentFactory;
    return *factory;
}

bool CComponentFactory::IsComponentType(uint32_t typeCode) noexcept
{
    // The types with a virtual asset are the ones made as components.
    return AssetTypeRegistry::PartOf<VAssetCreator>(typeCode) != nullptr;
}

HRESULT CComponentFactory::Create(int32_t playerId, int32_t presentationId, uint32_t typeCode, CAsset** out)
{
    if (!out)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    *out = nullptr;
    // The type check comes first, so a code with a registered creator but no virtual asset is
    // still refused. Both cases end in the same exception, with out already null.
    ComponentCreator* creator = IsComponentType(typeCode) ? ComponentCreatorRegistry::Find(typeCode) : nullptr;
    if (!creator)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    CAsset* component = nullptr;
    // Only a failed allocation becomes a result code here; any other exception from the
    // constructor passes through to the caller.
    try {
        component = creator->Create(nullptr);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!component)
        return E_OUTOFMEMORY;
    // Until initialisation succeeds nothing else owns the component, so it is deleted here before
    // the exception goes on. The out argument is set afterwards and stays null on this path.
    try {
        component->Initialize(playerId, presentationId);
    } catch (...) {
        delete component;
        throw;
    }
    *out = component;
    return S_OK;
}

HRESULT CComponentFactory::CreatePrimitiveModel(int32_t playerId, int32_t presentationId, CModel** out, int32_t kind,
                                                int32_t first, int32_t second)
{
    if (!out)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    *out = nullptr;
    // Checked before anything is allocated, so NewPrimitiveModel is only asked for kinds 1 to 5.
    if (kind < 1 || kind > 5)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    CModel* model = nullptr;
    try {
        model = NewPrimitiveModel(kind);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // One guard covers both steps: a model that was initialised but whose geometry failed to build
    // is deleted too, and the caller does not see a half-built one.
    try {
        model->Initialize(playerId, presentationId);
        // The parameters are passed as pointers to this call's own arguments, which end with the
        // call.
        model->BuildGeometry(&first, &second);
    } catch (...) {
        delete model;
        throw;
    }
    *out = model;
    return S_OK;
}

HRESULT CComponentFactory::CreateFromUrl(int32_t playerId, int32_t presentationId, uint32_t typeCode,
                                         const WideString& url, CAsset** out)
{
    // Tested outside the try block, so a null out reaches the caller as an exception instead of
    // being turned into a result code below.
    if (!out)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    *out = nullptr;
    try {
        CAsset* made = nullptr;
        // An E_OUTOFMEMORY from Create is thrown here and caught below, so the caller sees
        // 0x800455F0 for it, unlike a direct call to Create.
        ThrowIfFailed(Create(playerId, presentationId, typeCode, &made), kComponentFactorySource, __LINE__, kComponentFailure);
        // Holds the component while it is read: if the coder fails or throws, it is deleted on the
        // way out. Ownership passes to the caller only at the release, after the last step that
        // can fail.
        std::unique_ptr<CAsset> component(made);
        HRESULT result = S_OK;
        // An empty URL needs neither progress object nor coder, so a blank component can be made
        // before a coder is installed.
        if (url.GetLength() > 0) {
            const RefHolder<Progress> progress = NewProgress();
            const Url source(url);
            result = InstalledCoder().ReadAssetFromUrl(&source, component.get(), progress.Get());
            ThrowIfFailed(result, kComponentFactorySource, __LINE__, kComponentFailure);
        }
        *out = component.release();
        // A success code other than S_OK from the coder is passed on as it is, so callers should
        // test for failure and not for equality with S_OK.
        return result;
    } catch (...) {
        return kComponentFailure;
    }
}

HRESULT CComponentFactory::WriteToUrl(int32_t, int32_t, const WideString& url, CAsset* component)
{
    // Raised outside the try block, as in CreateFromUrl; the component stays the caller's whatever
    // the outcome.
    if (!component)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    try {
        const Url target(url);
        const RefHolder<Progress> progress = NewProgress();
        const HRESULT result = InstalledCoder().WriteAssetToUrl(&target, component, progress.Get());
        ThrowIfFailed(result, kComponentFactorySource, __LINE__, kComponentFailure);
        return result;
    } catch (...) {
        return kComponentFailure;
    }
}

HRESULT CComponentFactory::CreateUnsupported(int32_t, int32_t, CAsset**) { return kComponentFailure; }

HRESULT CComponentFactory::CreateAdapter(CAsset* component, CComponentAdapter** out)
{
    if (!component || !out)
        ThrowQVException(kComponentFactorySource, __LINE__, kComponentFailure);
    // The result is S_OK whether or not an adapter was made, so a caller has to set its pointer to
    // null beforehand and test that pointer, not the result.
    if (AdapterCreator* creator = AdapterCreatorRegistry::Find(component->GetTypeCode())) {
        if (CComponentAdapter* adapter = creator->Create(component))
            *out = adapter;
    }
    return S_OK;
}
