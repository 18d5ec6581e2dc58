#pragma once
// The base of the script classes of scene-graph nodes (Camera, Group and the
// other node types): the asset script object plus the node's live transform
// values (position, rotation, scale, pivot), its stored transform matrix,
// its bounding box, the methods removeChildren and windowToLocal and the
// collections of child cameras, groups, lights and models. The transform
// values are value objects sharing the data object's values, each made when
// a script first reads it; the matrix and the box corners are views that
// hold a counted reference of the node and are detached when the object
// lets go of it, so a value object a script kept never reaches a node that
// has gone. A node object binds only a component of its class's type: it
// binds, then its class checks the type and lets go of a component of
// another type. A class whose type is no scene node (Video) has the same
// members over a component that lacks the node's data: its values keep
// their defaults, and writing them, like the node methods, is a script
// error.
#include "Core/DOM/AssetScriptObject.h"
#include "Core/DOM/LiveValueObject.h"
#include "Core/DOM/MatrixScriptObject.h"
#include "Core/DOM/ReadOnlyVectorScriptObject.h"
#include "Core/DOM/RotationScriptObject.h"
#include "Core/DOM/VectorScriptObject.h"

#include <cstdint>
#include <memory>
#include <optional>

class CNode;
class NodePublishable;
struct ScriptPropertyDescriptor;

class NodeScriptObject : public AssetScriptObject {
public:
    NodeScriptObject(JSContext* context, JSObject* object);
    ~NodeScriptObject() override;

    void SetVirtualAsset(VAsset* asset) override;

    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);
    static void RegisterChildCollections(ChildCollectionMap& collections);

    // A script's assignment to a registered property, checked before any
    // setter sees it: false when it changes nothing (null or undefined for
    // an object property); numbers must fit their property (script error
    // 3), and an object property takes only objects (script error 2).
    static bool CheckAssignment(JSContext* context, const ScriptPropertyDescriptor& descriptor,
                                JS::HandleValue value, JS::MutableHandleValue checked);
    // The same for the registered property `id` of `self`; false, too, when
    // it has no such property.
    static bool CheckPropertyAssignment(BaseScriptObject& self, int32_t id, JS::HandleValue value,
                                        JS::MutableHandleValue checked);
    // new Class(name, parent) of a node class: a string, number or boolean
    // first argument names the new component (a "library://" name makes an
    // instance of that library item); an asset object as second argument
    // receives it as a child. Raises 0x80043C8C (module, nothingMadeLine)
    // when nothing was made.
    static AssetScriptObject* ConstructFromScript(uint32_t typeCode, const char16_t* module, int32_t nothingMadeLine,
                                                  JSContext* context, JS::HandleObject object,
                                                  const JS::HandleValueArray& args);

    // The bound node component; raises 0x80043C8C while unbound.
    CNode& Node() const;
    // The held value objects by property id: lastGlobalTransform, boxMin,
    // boxMax, position, rotation, scale and pivot.
    JSObject* GetValueObject(int8_t tinyId);
    void SetValueObject(JSObject* value, int8_t tinyId);
    void SetClickable(bool clickable, int8_t tinyId);
    // Each raises 0x80043C8C while the object has no node.
    void RemoveChildren();
    // The point under the window point at the node's depth, into the Vector
    // object `target`; a target that is no script object raises 0x80043C8C,
    // one of another class is script error 2.
    void WindowToLocal(int32_t x, int32_t y, JSObject& target);

protected:
    NodePublishable& NodeData() const;
    // Raises E_FAIL, naming the class, and leaves the object unbound unless
    // the component just bound is of the class's type.
    virtual void KeepOnlyOwnType(VAsset& asset);

private:
    void DetachViews() noexcept;
    // Each value object is made when it is first asked for: most nodes
    // never hand one out, and a scene may hold hundreds of thousands.
    // A component without the node's data leaves the value its default.
    template <typename ValueObject, typename Value>
    LiveValueObject<ValueObject>& Live(std::optional<LiveValueObject<ValueObject>>& live,
                                       Value& (NodePublishable::*value)());
    // The component when it is a node; a Video's is not.
    CNode* BoundNode() const;
    // The node of a node method: 0x80043C8C (this module, the line) when
    // unbound or not a node.
    CNode& MethodNode(int32_t line) const;
    RootedScriptObject& TransformObject();
    RootedScriptObject& CornerObject(bool maximum);
    void ViewTransform(CNode& node);
    void ViewCorner(CNode& node, bool maximum);

    std::unique_ptr<RootedScriptObject> transform_;
    std::unique_ptr<RootedScriptObject> boxMin_;
    std::unique_ptr<RootedScriptObject> boxMax_;
    std::optional<LiveValueObject<VectorScriptObject>> position_;
    std::optional<LiveValueObject<RotationScriptObject>> rotation_;
    std::optional<LiveValueObject<VectorScriptObject>> scale_;
    std::optional<LiveValueObject<VectorScriptObject>> pivot_;
    RefHolder<MatrixScriptObject::View> transformView_;
    RefHolder<ReadOnlyVectorScriptObject::View> boxMinView_;
    RefHolder<ReadOnlyVectorScriptObject::View> boxMaxView_;
};
