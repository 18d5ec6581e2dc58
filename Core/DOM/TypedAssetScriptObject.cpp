/*
 * Checks a component's type when an object binds and its presence at each later access; the
 * template's unchecked static_cast to Component relies on both.
 */
#include "Core/DOM/TypedAssetScriptObject.h"

#include "Common/Code/HResult.h"
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Asset.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/VirtualAssets/VAsset.h"

namespace TypedAssetBinding {

void KeepOnlyComponentOfType(AssetScriptObject& object, VAsset& asset, uint32_t typeCode, const char16_t* module,
                             int32_t line)
{
    const auto* component = dynamic_cast<const CAsset*>(asset.GetComponent());
    if (component && component->GetTypeCode() == typeCode)
        return;
    // Unbinding comes before the raise, so whoever catches the error finds the object unbound. The
    // call re-enters the template's override, where null skips the type check and ends the
    // recursion.
    object.SetVirtualAsset(nullptr);
    ThrowQVException(module, line, E_FAIL);
}

CAsset& BoundComponent(const AssetScriptObject& object, const char16_t* module, int32_t line)
{
    object.EnsureValid(true);
    auto* component = dynamic_cast<CAsset*>(object.LiveAsset().GetComponent());
    if (!component)
        ThrowQVException(module, line, kScriptObjectError);
    return *component;
}

}  // namespace TypedAssetBinding
