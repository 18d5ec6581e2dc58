/*
 * Gives scripts value objects that follow the bound scene node. A property read arrives in
 * GetValueObject, which makes the object on first use and ties it to the component: position,
 * rotation, scale and pivot share the data object's values, while the matrix and the box corners
 * go through views. SetVirtualAsset ties the objects already made to a newly bound component, so a
 * new value property has to be handled in both places. Assignments go through SetValueObject,
 * which insists on the node's data. The static functions fill the registration tables, check
 * assigned values and build the component for `new`.
 */
#include "Core/DOM/NodeScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Node.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/DOM/TypedAssetScriptObject.h"
#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/ScriptEngine/ScriptValue.h"
#include "Core/VirtualAssets/NodePublishable.h"
#include "Core/VirtualAssets/VAsset.h"

#include <utility>

namespace {

constexpr const char16_t* kNodeScriptObjectModule = u"Core\\DOM\\NodeScriptObject";
constexpr int8_t kNameAttribute = 23;
using Descriptor = ScriptPropertyDescriptor;

// Property ids; those above 127 travel as negative tiny ids.
enum NodeProperty : uint8_t {
    kPosition = 32,
    kRotation = 33,
    kScale = 34,
    kPivot = 35,
    kClickable = 36,
    kTransform = 150,
    kBoxMin = 151,
    kBoxMax = 152,
};

// Being noreturn, it lets callers use a pointer right after their null check without a further
// branch.
[[noreturn]] void Raise(int32_t line)
{
    ThrowQVException(kNodeScriptObjectModule, line, kScriptObjectError);
}

// Makes a value object holding its own copy of `value` and roots it, so the garbage collector
// leaves it alone while this node object holds it. A failed creation raises instead of returning
// an empty holder.
template <typename ValueObject, typename Value>
std::unique_ptr<RootedScriptObject> NewOwnValue(MainScriptContext& context, const Value& value)
{
    ValueObject* made = ValueObject::NewCopy(context, value);
    if (!made || !made->GetJSObject())
        Raise(__LINE__);
    return std::make_unique<RootedScriptObject>(context.GetJSContext(), made);
}

// Gives the held object as its concrete class. An empty holder and an object of another class both
// raise, so the value object must be made before a view is set on it.
template <typename ValueObject>
ValueObject& Held(const std::unique_ptr<RootedScriptObject>& held)
{
    auto* native = held ? held->As<ValueObject>() : nullptr;
    if (!native)
        Raise(__LINE__);
    return *native;
}

// Detaching comes before the release because a value object kept by a script may still hold the
// view. Dropping only this reference would leave that view tied to the node. An empty holder is
// allowed.
void DetachView(auto& view) noexcept
{
    if (view)
        view->Detach();
    view.Release();
}

// A view of one bounding-box corner of the node.
RefHolder<ReadOnlyVectorScriptObject::View> CornerView(CNode& node, bool maximum)
{
    // The view owns a reference to the node, so the node outlives the call that made the view. The
    // box is asked for at each read rather than stored.
    return ReadOnlyVectorScriptObject::View::Make([node = RefHolder<CNode>(&node), maximum](Vector3& out) {
        // Only the wanted corner gets a destination: for the maximum the call is
        // GetBounds(nullptr, &out), for the minimum GetBounds(&out, nullptr).
        node->GetBounds(maximum ? nullptr : &out, maximum ? &out : nullptr);
        return true;
    });
}

// A view of the node's stored transform; a write through it stands until
// the node's next update builds the transform anew.
RefHolder<MatrixScriptObject::View> TransformView(CNode& node)
{
    const RefHolder<CNode> held(&node);
    return MatrixScriptObject::View::Make(
        [held](Matrix4x4& out) {
            out = held->GetLocalMatrix();
            return true;
        },
        [held](const Matrix4x4& value) {
            Matrix4x4* stored = nullptr;
            // The node hands out a pointer to its own matrix, so the assignment below changes the
            // node in place. If the pointer stays null, nothing is written and the view reports
            // failure.
            held->GetLocalTransform(stored);
            if (!stored)
                return false;
            *stored = value;
            return true;
        });
}

// Unlike a plain cast, this raises when a node method is called on a script object of another
// class.
NodeScriptObject& NodeOf(BaseScriptObject& self)
{
    auto* node = dynamic_cast<NodeScriptObject*>(&self);
    if (!node)
        Raise(__LINE__);
    return *node;
}

void RemoveChildrenNative(BaseScriptObject& self)
{
    NodeOf(self).RemoveChildren();
}

// windowToLocal(x, y, vector): exactly three arguments; a null vector makes
// the call do nothing.
bool WindowToLocalNative(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Set before anything can leave the lambda early, so those paths give the script undefined.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        if (args.length() != 3)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        // Both coordinates are converted before the vector is looked at, so a bad coordinate is an
        // error even when the third argument is null.
        const int32_t x = ValueScriptArguments::ToCheckedInt(context, args[0]);
        const int32_t y = ValueScriptArguments::ToCheckedInt(context, args[1]);
        if (args[2].isNull())
            return;
        if (!args[2].isObject())
            throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
        BaseScriptObject* self = ScriptNative::NativeThis(context, args);
        if (!self)
            return;
        NodeOf(*self).WindowToLocal(x, y, args[2].toObject());
    });
    return true;
}

}  // namespace

NodeScriptObject::NodeScriptObject(JSContext* context, JSObject* object) : AssetScriptObject(context, object) {}

// A script may keep the matrix or a corner object longer than this object lives, so the views are
// cut here and not merely released.
NodeScriptObject::~NodeScriptObject()
{
    DetachViews();
}

void NodeScriptObject::DetachViews() noexcept
{
    DetachView(transformView_);
    DetachView(boxMinView_);
    DetachView(boxMaxView_);
}

void NodeScriptObject::SetVirtualAsset(VAsset* asset)
{
    // The base binds first, since GetDataObject() below must already answer for the new asset.
    AssetScriptObject::SetVirtualAsset(asset);
    // The value objects a script kept show nothing of a node this object
    // no longer has.
    DetachViews();
    // On unbinding, the position, rotation, scale and pivot objects are not touched: they stay
    // with the value they last shared.
    if (!asset)
        return;
    // What the component does not have keeps the values the objects were
    // made with.
    if (auto* data = dynamic_cast<NodePublishable*>(GetDataObject())) {
        // Only objects a script has already asked for are tied again. The others get their value
        // from Live when first read.
        if (position_)
            position_->Share(data->GetPosition());
        if (rotation_)
            rotation_->Share(data->GetRotation());
        if (scale_)
            scale_->Share(data->GetScale());
        if (pivot_)
            pivot_->Share(data->GetPivot());
    }
    // A class of a type that is no scene node (Video) binds its component
    // as an asset.
    if (auto* node = dynamic_cast<CNode*>(asset->GetComponent())) {
        // DetachViews has just released the old view, so a matrix object made earlier needs a new
        // one on this node. With a component that is no node it stays detached.
        if (transform_)
            ViewTransform(*node);
        if (boxMin_)
            ViewCorner(*node, false);
        if (boxMax_)
            ViewCorner(*node, true);
    }
    // Runs last because it may raise and let go of the asset, after which nothing here may touch
    // the component.
    KeepOnlyOwnType(*asset);
}

void NodeScriptObject::KeepOnlyOwnType(VAsset& asset)
{
    // This version takes the type from GetClassId() at run time. Classes built on
    // NodeScriptObjectImpl override it to report their own module.
    TypedAssetBinding::KeepOnlyComponentOfType(*this, asset, static_cast<uint32_t>(GetClassId()),
                                               kNodeScriptObjectModule, __LINE__);
}

// Makes the value object on the first call and returns the same one afterwards. `value` names the
// data object's getter whose reference is shared. Sharing once is enough here, because
// SetVirtualAsset shares again at each later binding.
template <typename ValueObject, typename Value>
LiveValueObject<ValueObject>& NodeScriptObject::Live(std::optional<LiveValueObject<ValueObject>>& live,
                                                     Value& (NodePublishable::*value)())
{
    if (!live) {
        live.emplace(GetScriptContext(), kNodeScriptObjectModule);
        if (auto* data = dynamic_cast<NodePublishable*>(GetDataObject()))
            live->Share((data->*value)());
    }
    return *live;
}

// Needs transform_ to exist already. Both callers arrive with no attached view, either after
// DetachViews or with a matrix object just made, so overwriting transformView_ leaves no old view
// on another node.
void NodeScriptObject::ViewTransform(CNode& node)
{
    transformView_ = TransformView(node);
    Held<MatrixScriptObject>(transform_).SetMatrix(transformView_);
}

// `maximum` picks the view slot, the corner and the value object together. If the three disagreed,
// boxMin would show the other corner or the wrong view would be detached.
void NodeScriptObject::ViewCorner(CNode& node, bool maximum)
{
    auto& view = maximum ? boxMaxView_ : boxMinView_;
    view = CornerView(node, maximum);
    Held<ReadOnlyVectorScriptObject>(maximum ? boxMax_ : boxMin_).SetView(view);
}

RootedScriptObject& NodeScriptObject::TransformObject()
{
    if (!transform_) {
        // Stored before the node is looked up, because ViewTransform sets the view on transform_.
        // Without a scene node the object keeps this default matrix.
        transform_ = NewOwnValue<MatrixScriptObject>(GetScriptContext(), Matrix4x4());
        if (CNode* node = BoundNode())
            ViewTransform(*node);
    }
    return *transform_;
}

RootedScriptObject& NodeScriptObject::CornerObject(bool maximum)
{
    auto& held = maximum ? boxMax_ : boxMin_;
    if (!held) {
        held = NewOwnValue<ReadOnlyVectorScriptObject>(GetScriptContext(), Vector3());
        if (CNode* node = BoundNode())
            ViewCorner(*node, maximum);
    }
    return *held;
}

// An unbound object fails in EnsureValid, so null means that the bound component is no scene node.
CNode* NodeScriptObject::BoundNode() const
{
    EnsureValid(true);
    return dynamic_cast<CNode*>(LiveAsset().GetComponent());
}

CNode& NodeScriptObject::Node() const
{
    EnsureValid(true);
    return MethodNode(__LINE__);
}

// EnsureValid(false) answers by its result instead of raising, so an unbound object and a
// component that is no node end in the same error, carrying the caller's `line`.
CNode& NodeScriptObject::MethodNode(int32_t line) const
{
    auto* node = EnsureValid(false) ? dynamic_cast<CNode*>(LiveAsset().GetComponent()) : nullptr;
    if (!node)
        Raise(line);
    return *node;
}

// Never returns without data: a component that is not NodePublishable raises here, which is how
// writing a transform value fails for such a class.
NodePublishable& NodeScriptObject::NodeData() const
{
    EnsureValid(true);
    auto* data = dynamic_cast<NodePublishable*>(GetDataObject());
    if (!data)
        Raise(__LINE__);
    return *data;
}

JSObject* NodeScriptObject::GetValueObject(int8_t tinyId)
{
    EnsureValid(true);
    // The cast undoes the signed tiny id: -106 becomes 150 again and matches kTransform. Without
    // it the three ids above 127 would reach the default and read as null.
    switch (static_cast<uint8_t>(tinyId)) {
    case kTransform: return TransformObject().GetJSObject();
    case kBoxMin: return CornerObject(false).GetJSObject();
    case kBoxMax: return CornerObject(true).GetJSObject();
    case kPosition: return Live(position_, &NodePublishable::GetPosition).GetJSObject();
    case kRotation: return Live(rotation_, &NodePublishable::GetRotation).GetJSObject();
    case kScale: return Live(scale_, &NodePublishable::GetScale).GetJSObject();
    case kPivot: return Live(pivot_, &NodePublishable::GetPivot).GetJSObject();
    default: return nullptr;
    }
}

void NodeScriptObject::SetValueObject(JSObject* value, int8_t tinyId)
{
    // Fetched before the switch, so a component without node data fails before any value object is
    // made or changed.
    NodePublishable& data = NodeData();
    JSContext* context = GetJSContext();
    switch (static_cast<uint8_t>(tinyId)) {
    // Live also makes the object when a script writes position before ever reading it. Assign is
    // given both the data object and its setter.
    case kPosition: Live(position_, &NodePublishable::GetPosition).Assign(context, value, data, &NodePublishable::SetPosition); break;
    case kRotation: Live(rotation_, &NodePublishable::GetRotation).Assign(context, value, data, &NodePublishable::SetRotation); break;
    case kScale: Live(scale_, &NodePublishable::GetScale).Assign(context, value, data, &NodePublishable::SetScale); break;
    case kPivot: Live(pivot_, &NodePublishable::GetPivot).Assign(context, value, data, &NodePublishable::SetPivot); break;
    default: break;
    }
}

// Only writing is checked this way. Reading clickable is registered with GetBool directly and does
// not ask for node data.
void NodeScriptObject::SetClickable(bool clickable, int8_t tinyId)
{
    // Only a node's data has the attribute.
    NodeData();
    SetBool(clickable, tinyId);
}

void NodeScriptObject::RemoveChildren()
{
    MethodNode(391).ClearNodeChildLists();
}

void NodeScriptObject::WindowToLocal(int32_t x, int32_t y, JSObject& target)
{
    // A node object that has no node fails before its target is looked at.
    CNode& node = MethodNode(398);
    // Two different failures: an object that is no script object raises the general error, while a
    // script object that is not a Vector gets the type error below.
    if (!BaseScriptObject::FromJSObject(&target))
        Raise(401);
    auto* vector = VectorScriptObject::Of(&target);
    if (!vector)
        throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
    // A Vector object can exist without a value, and then there is nothing for the result to be
    // written into.
    if (!vector->HasValue())
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    Vector3 point;
    node.WindowToLocal(x, y, 0.0f, &point);
    vector->Value() = point;
}

bool NodeScriptObject::CheckAssignment(JSContext* context, const ScriptPropertyDescriptor& descriptor,
                                       JS::HandleValue value, JS::MutableHandleValue checked)
{
    switch (descriptor.valueType) {
    case ScriptValueType::Integer:
    case ScriptValueType::Number:
        // The setter is meant to see `checked`, not the script's original value, so the number
        // checked against the property's type replaces it here.
        checked.set(ValueScriptArguments::CheckedPropertyValue(context, descriptor.valueType, value));
        return true;
    case ScriptValueType::Object:
        // `node.position = null` ends here and leaves the position as it was, while `node.position
        // = 5` raises the type error below. Whether an object is of the right class is not decided
        // here.
        if (value.isNullOrUndefined())
            return false;
        if (!value.isObject())
            throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
        checked.set(value);
        return true;
    // Other types, such as the boolean clickable, pass through unchanged.
    default:
        checked.set(value);
        return true;
    }
}

bool NodeScriptObject::CheckPropertyAssignment(BaseScriptObject& self, int32_t id, JS::HandleValue value,
                                               JS::MutableHandleValue checked)
{
    // Narrowing to a signed byte makes 150 and -106 find the same descriptor, matching the keys
    // used at registration.
    const ScriptPropertyDescriptor* descriptor = self.FindPropertyDescriptor(static_cast<int8_t>(id));
    return descriptor && CheckAssignment(self.GetJSContext(), *descriptor, value, checked);
}

AssetScriptObject* NodeScriptObject::ConstructFromScript(uint32_t typeCode, const char16_t* module,
                                                         int32_t nothingMadeLine, JSContext* context,
                                                         JS::HandleObject object, const JS::HandleValueArray& args)
{
    // Stays empty when the first argument is absent or is not one that names a component. No name
    // attribute is written in that case.
    WideString name;
    if (args.length() > 0 && ValueScriptArguments::SetsComponent(args[0]))
        name = ScriptValue::ToString(context, args[0]);
    AssetScriptObject* parent = nullptr;
    // A second argument that is an object but no asset object gives a null parent and is ignored
    // without an error.
    if (args.length() > 1 && args[1].isObject())
        parent = dynamic_cast<AssetScriptObject*>(BaseScriptObject::FromJSObject(&args[1].toObject()));
    AssetScriptObject* made = AssetScriptObject::CreateAsset(typeCode, name, context, object);
    // Checked before the first use of `made`. The error carries the module and line of the class
    // being constructed.
    if (!made)
        ThrowQVException(module, nothingMadeLine, kScriptObjectError);
    // The name is used twice: to create the asset above and as its name attribute here. It is set
    // before AddChild, so the parent receives a component that already has its name.
    if (!name.IsEmpty())
        made->SetString(name, kNameAttribute);
    if (parent)
        parent->AddChild(made);
    return made;
}

void NodeScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using N = NodeScriptObject;
    // The asset properties go in first, so where an id is used by both, the node's entry assigned
    // below stands.
    AssetScriptObject::RegisterProperties(properties);
    const auto getObject = static_cast<Descriptor::ObjectGetter>(&N::GetValueObject);
    const auto setObject = static_cast<Descriptor::ObjectSetter>(&N::SetValueObject);
    // These have a getter but no setter. The ids are above 127, so the cast below stores them as
    // -106, -105 and -104.
    const std::pair<uint8_t, const char16_t*> readOnly[] = {
        {kTransform, u"lastGlobalTransform"}, {kBoxMin, u"boxMin"}, {kBoxMax, u"boxMax"}};
    for (const auto& [id, name] : readOnly)
        properties[static_cast<int8_t>(id)] = Make(name, ScriptValueType::Object, kHiddenReadOnly, getObject);
    properties[kClickable] = Make(u"clickable", ScriptValueType::Boolean, kHidden,
                                  static_cast<Descriptor::BooleanGetter>(&N::GetBool),
                                  static_cast<Descriptor::BooleanSetter>(&N::SetClickable));
    // The same getter serves these and the read-only three, telling them apart by id. An id added
    // here also needs a case in GetValueObject and SetValueObject.
    const std::pair<uint8_t, const char16_t*> live[] = {
        {kPosition, u"position"}, {kRotation, u"rotation"}, {kScale, u"scale"}, {kPivot, u"pivot"}};
    for (const auto& [id, name] : live)
        properties[static_cast<int8_t>(id)] = Make(name, ScriptValueType::Object, kHidden, getObject, setObject);
}

void NodeScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    // removeChildren takes no arguments and can use the generic wrapper. windowToLocal is
    // registered as a raw native because it checks and converts its arguments itself.
    methods.push_back({"removeChildren", &ScriptNative::Function<&RemoveChildrenNative>, 0});
    methods.push_back({"windowToLocal", &WindowToLocalNative, 2});
    AssetScriptObject::RegisterMethods(methods);
}

void NodeScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    collections[0x3000080] = u"cameras";
    collections[0x3000004] = u"groups";
    collections[0x3000040] = u"lights";
    collections[0x3000008] = u"models";
    AssetScriptObject::RegisterChildCollections(collections);
}
