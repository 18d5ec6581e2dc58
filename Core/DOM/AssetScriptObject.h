#pragma once
// The script-side face of one component, the base of every component script
// class: bound to the component's virtual asset, its data object and an
// attribute table of the data object's type. Scripts see the common
// properties (id, type, parent, context, contextType, name, active), the
// methods attach, detach and copy, one read-only collection per kind of
// child the class lists, one live property per behavior parameter, and one
// read-only property per named child, their keys in that order and before
// any a script adds. A collection is made when a script first looks at it
// and a child's object when a script reaches it: until then their keys
// hold the object itself. The objects are proxies (hooked), so every
// ordinary property a script assigns is recorded for copy. While unbound,
// every property, method and accessor fails.
#include "Common/Code/AutoPtr.h"
#include "Common/Code/WideString.h"
#include "Core/DOM/ChildLog.h"
#include "Core/DOM/ChildNameTable.h"
#include "Core/DOM/RootedScriptObject.h"
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/ScriptMethodDescriptor.h"
#include "Core/ScriptEngine/ScriptPropertyDescriptor.h"
#include "Core/VirtualAssets/VAssetRef.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class AttributeTable;
class CAsset;
class ContextScriptObject;
class Publishable;
struct ScriptEnvironment;
class VAsset;
class VTimeAspect;

class AssetScriptObject : public BaseScriptObject {
public:
    // Child type code to the name of the collection that lists such children.
    using ChildCollectionMap = std::map<uint32_t, WideString>;

    // Creates and roots the context object; raises 0x80043C8C without one.
    AssetScriptObject(JSContext* context, JSObject* object);
    ~AssetScriptObject() override;

    // Behavior parameters by name.
    void GetPropertyByName(const WideString& name, JS::MutableHandleValue value) override;
    void SetPropertyByName(const WideString& name, JS::HandleValue value) override;
    // Records the name of every ordinary property a script assigns.
    void OnSetProperty(const WideString& name, JS::HandleValue value) override;

    virtual const ChildCollectionMap& GetChildCollections() const = 0;
    // Whether virtual asset, data object and attribute table are all set;
    // when not and `raise`, raises 0x80043C8C.
    virtual bool EnsureValid(bool raise) const;
    // Binds (or, with null, unbinds) the object and its context object.
    virtual void SetVirtualAsset(VAsset* asset);
    // The child joins the collection its type names and is published under
    // its name; RemoveChild undoes both. Neither makes the child's object.
    // The child is known by its component's id.
    void AddChild(int32_t id, VAsset& child, const WideString& name, uint32_t typeCode);
    void RemoveChild(int32_t id, const VAsset& child, const WideString& name);
    // A child a script hands over by its object, published at once; and
    // taken back.
    void AddChild(AssetScriptObject* child);
    void RemoveChild(AssetScriptObject* child);
    // The children attached before this object was made, in their order,
    // and their names as they would stand on it (none defined yet).
    void AdoptChildren(ChildLog&& children, ChildNameTable&& names);

    // Typed attribute access through the attribute table; the tiny id of a
    // property that exposes an attribute is the attribute id's low byte.
    bool GetBool(int8_t attributeId);
    void SetBool(bool value, int8_t attributeId);
    WideString GetString(int8_t attributeId);
    void SetString(const WideString& value, int8_t attributeId);
    float GetFloat(int8_t attributeId);
    void SetFloat(float value, int8_t attributeId);
    int32_t GetLong(int8_t attributeId);
    void SetLong(int32_t value, int8_t attributeId);

    // One read-only collection property per entry of the class's collection
    // map, in ascending type code order: the keys go on at the first look at
    // any of the object's properties, each collection when it is itself
    // looked at.
    void DefineCollections();
    bool HasPendingProperties() const noexcept override
    {
        return pendingCollections_ != 0 || childNames_.HasUnsettled();
    }
    void DefinePendingProperty(JSContext* context, JS::HandleId id) override;
    void DefineAllPendingProperties() override;
    void BeforeNewOwnProperty(JSContext* context, JS::HandleId id) override;
    // One property per behavior parameter of the data object; colour,
    // vector and rotation parameters get a value object sharing their value.
    void DefineParameterProperties();
    // Carries the source's script-assigned properties onto this object and,
    // pair by pair, onto the objects of the two subtrees; this object then
    // owns its virtual asset, and with it the copied subtree (the objects of
    // the subtree own nothing).
    void CopyScriptState(AssetScriptObject& source);

    // A new object for an instance of the library item a "library://" name
    // (any letter case) names; null for another name. The name is left
    // without its prefix. An unknown item is script error 3.
    static AssetScriptObject* CreateFromLibrary(WideString& name, JSContext* context, JS::HandleObject object);
    // CreateFromLibrary, or else a new component of the type with the name,
    // owned by its script object.
    static AssetScriptObject* CreateAsset(uint32_t typeCode, WideString& name, JSContext* context,
                                          JS::HandleObject object);

    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterChildCollections(ChildCollectionMap& collections);
    static void RegisterMethods(ScriptMethodList& methods);

    // A hold on the script object of a component a script made (with new or
    // copy): such a component lives only as long as its object, so what
    // lists it as a child holds that object. Null for any other component,
    // which its tree keeps.
    static std::unique_ptr<RootedScriptObject> HoldIfMadeByScript(JSContext* context, VAsset& asset);
    // The object the world keeps for a virtual asset, made when it has none;
    // null when it can make none.
    BaseScriptObject* ObjectOf(VAsset* asset) const;
    // The bound virtual asset while it lives; null once it is gone.
    VAsset* GetVirtualAsset() const noexcept { return asset_.Get(); }
    // The bound virtual asset; raises 0x80043C8C when it is gone or unbound.
    VAsset& LiveAsset() const;
    // The bound component's data object, looked up at every call: null once
    // the asset or its component is gone, or the component's data is of
    // another type than the one bound.
    Publishable* GetDataObject() const;
    bool OwnsVirtualAsset() const noexcept { return ownsAsset_; }
    ContextScriptObject* GetContextObject() const;
    const std::vector<WideString>& GetAssignedPropertyNames() const noexcept { return assignedNames_; }
    // The parameter's value object, or null.
    BaseScriptObject* FindValueObject(const WideString& name) const;

    // The common properties.
    int32_t GetId(int8_t tinyId);
    WideString GetType(int8_t tinyId);
    JSObject* GetParent(int8_t tinyId);
    JSObject* GetContext(int8_t tinyId);
    int32_t GetContextType(int8_t tinyId);
    void SetContextType(int32_t mode, int8_t tinyId);

private:
    template <typename T>
    T ReadAttribute(int8_t attributeId);
    template <typename T>
    void WriteAttribute(const T& value, int8_t attributeId);
    CAsset& Component() const;
    VTimeAspect& TimeBaseOwner() const;
    // The collection property that lists children of the type, when it is made.
    BaseScriptObject* CollectionFor(uint32_t typeCode) const;
    // The bit of the collection of children of the type; 0 for none.
    uint32_t CollectionBitFor(uint32_t typeCode) const;
    // Puts the names held back up to the position (all: kNone) on the
    // object, and the name there with its child's object.
    void SettleChildNames(size_t position);
    // A child name standing in for its child takes the child's object.
    void SettleStandingName(size_t position);
    // Defines the name on the object's target, holding the value.
    bool DefineChildName(const WideString& name, JS::HandleValue value);
    // Tells the context object and clears the slot that names this object.
    void LetGoOfAsset() noexcept;
    void DestroyOwnedAsset() noexcept;
    // Owns the virtual asset from now on, and tells the collector so.
    void TakeOwnership() noexcept;
    // The script-assigned properties only, without taking ownership.
    void CopyAssignedProperties(AssetScriptObject& source);

    // The collections' keys, ahead of every other key of the object, each
    // holding the object itself until its collection is made.
    void PlaceCollectionKeys();
    // The collection property named in the class's collection map.
    void MakeCollection(const WideString& name);
    // Makes each collection still held back whose name is wanted.
    template <typename Wanted>
    void MakePendingCollections(Wanted wanted);

    bool ownsAsset_ = false;
    // One bit per entry of the class's collection map whose property is not
    // made yet; a property once made (or deleted by a script) is never made again.
    uint32_t pendingCollections_ = 0;
    bool collectionKeysPlaced_ = true;
    // The attached children in the order they came, and their names.
    ChildLog children_;
    ChildNameTable childNames_;
    // Checked at every use: the world's objects may outlive what they stand for.
    VAssetRef asset_;
    uint32_t dataType_ = 0;
    AutoPtr<AttributeTable> table_;
    std::map<WideString, std::unique_ptr<RootedScriptObject>> valueObjects_;
    std::vector<WideString> assignedNames_;
    // The component's time context as scripts see it, made on first use.
    std::unique_ptr<RootedScriptObject> context_;
};
