#pragma once
// The link from a virtual asset to its script object: the object sits in
// the virtual asset's one user slot, so the store itself holds nothing.
// Each operation raises 0x80043C8C for a null virtual asset.
class BaseScriptObject;
class VAsset;

class AssetScriptObjectStore {
public:
    AssetScriptObjectStore() = default;
    AssetScriptObjectStore(const AssetScriptObjectStore&) = default;
    AssetScriptObjectStore& operator=(const AssetScriptObjectStore&) = default;
    virtual ~AssetScriptObjectStore() = default;

    void Set(VAsset* asset, BaseScriptObject* object) const;
    // Null when the virtual asset has none.
    BaseScriptObject* Get(VAsset* asset) const;
    // The stored object, and the slot emptied.
    BaseScriptObject* Take(VAsset* asset) const;
};
