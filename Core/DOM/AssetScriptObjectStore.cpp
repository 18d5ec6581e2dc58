/*
 * Keeps a component's script object in slot 0 of its virtual asset, reading, writing or emptying
 * it there; a null asset raises an error carrying the calling line.
 */
#include "Core/DOM/AssetScriptObjectStore.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {

constexpr const char16_t* kAssetScriptObjectStoreModule = u"Core\\DOM\\AssetScriptObjectStore";
constexpr int32_t kSlot = 0;

VAsset& Require(VAsset* asset, int32_t line)
{
    if (!asset)
        ThrowQVException(kAssetScriptObjectStoreModule, line, kScriptObjectError);
    return *asset;
}

}  // namespace

void AssetScriptObjectStore::Set(VAsset* asset, BaseScriptObject* object) const
{
    Require(asset, __LINE__).SetUserSlot(kSlot, object);
}

BaseScriptObject* AssetScriptObjectStore::Get(VAsset* asset) const
{
    // The cast checks nothing, so slot 0 may hold only BaseScriptObject pointers.
    return static_cast<BaseScriptObject*>(Require(asset, __LINE__).GetUserSlot(kSlot));
}

BaseScriptObject* AssetScriptObjectStore::Take(VAsset* asset) const
{
    // Get raises for a null asset, so the next line can use the pointer unchecked.
    BaseScriptObject* object = Get(asset);
    asset->SetUserSlot(kSlot, nullptr);
    return object;
}
