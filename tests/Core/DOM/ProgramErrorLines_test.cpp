// The program errors of the script objects name their module and line: a
// presentation object without a presentation, a node method without a
// node, a binding to a component of another type (checked after the
// binding itself, whose own failure comes first) and a `new` that makes
// nothing.
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/NodeScriptObject.h"
#include "Core/DOM/PresentationScriptObject.h"
#include "Core/DOM/RootedScriptObject.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/Publishable.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/NodeScriptStage.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr int32_t kPresentationClass = 7;
constexpr int32_t kSceneClass = 0x1000001;
constexpr int32_t kBehaviorClass = 0x1000400;
constexpr int32_t kTrackClass = 0x1000200;
constexpr int32_t kCameraClass = 0x3000080;
constexpr int32_t kGroupClass = 0x3000004;

// A new object of the class, unbound, kept alive by the test.
class NewObject {
public:
    // The object is made with a null second argument, so a test that needs a bound one calls
    // SetVirtualAsset itself. The initialisers run in member order, so native_ is already set when
    // root_ takes it.
    NewObject(DOMManager& world, int32_t classId)
        : native_(world.NewScriptObject(classId, nullptr)),
          root_(world.GetScriptEngine()->GetJSContext(), native_)
    {
    }
    // The destructor body runs before root_ is destroyed, so the object is still rooted while its
    // binding is cleared. This also happens when the expected exception unwinds through a case.
    ~NewObject()
    {
        if (auto* asset = dynamic_cast<AssetScriptObject*>(native_))
            asset->SetVirtualAsset(nullptr);
    }

    // Gives the object as the class a case needs. A class id that yields another type throws
    // std::runtime_error here instead of leading to a call through a null pointer.
    template <typename Native>
    Native& As() const
    {
        auto* native = dynamic_cast<Native*>(native_);
        if (!native)
            throw std::runtime_error("an object of another class");
        return *native;
    }

private:
    // Must stay declared before root_, whose initialiser reads it.
    BaseScriptObject* native_;
    RootedScriptObject root_;
};

// A virtual asset of the type with its data and nothing else: no component,
// no presentation to make one.
std::unique_ptr<VAsset> AssetWithoutComponent(uint32_t typeCode)
{
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(typeCode));
    return std::unique_ptr<VAsset>(PublishableFactory::Instance().CreateVirtualAsset(typeCode, *data));
}

struct LineCase {
    const char* what;
    // Runs against the stage shared by all cases and is expected to end in an exception.
    std::function<void(NodeScriptStage&, DOMManager&)> act;
    HRESULT code;
    const char16_t* module;
    // The exact line the error must carry, or kAnyLine where only code and module are fixed.
    int32_t line;
};

// When SetVirtualAsset throws, object is destroyed on the way out and its binding set to null,
// while the caller's asset is still alive.
void BindTo(DOMManager& world, int32_t classId, VAsset* asset)
{
    NewObject object(world, classId);
    object.As<AssetScriptObject>().SetVirtualAsset(asset);
}

TEST(ProgramErrorLinesTest, EachErrorNamesItsModuleAndLine)
{
    const HRESULT kScriptObjectError = MakeHResult(0x80043C8Cu);
    // The lookup by name waits until the case runs, because the stage is created only after the
    // table. The inner lambda copies classId and name, since the outer call has returned by then.
    const auto bindTo = [](int32_t classId, const char16_t* name) {
        return [=](NodeScriptStage& stage, DOMManager& world) { BindTo(world, classId, stage.Find(name)); };
    };
    const auto bindToNothing = [](int32_t classId, uint32_t assetType) {
        return [=](NodeScriptStage&, DOMManager& world) {
            // Owned here so that it outlives the script object, which BindTo creates and destroys
            // within its own call.
            std::unique_ptr<VAsset> asset = AssetWithoutComponent(assetType);
            BindTo(world, classId, asset.get());
        };
    };
    const LineCase cases[] = {
        {"realTime without a presentation",
         [](NodeScriptStage&, DOMManager& world) {
             NewObject(world, kPresentationClass).As<PresentationScriptObject>().GetRealTime(1);
         },
         kScriptObjectError, u"Core\\DOM\\PresentationScriptObject", 99},
        {"isBuffered without a presentation",
         [](NodeScriptStage&, DOMManager& world) {
             NewObject(world, kPresentationClass).As<PresentationScriptObject>().IsBuffered(u"Rig");
         },
         kScriptObjectError, u"Core\\DOM\\PresentationScriptObject", 131},
        {"removeChildren unbound",
         [](NodeScriptStage&, DOMManager& world) { NewObject(world, kGroupClass).As<NodeScriptObject>().RemoveChildren(); },
         kScriptObjectError, u"Core\\DOM\\NodeScriptObject", 391},
        {"windowToLocal unbound, before its target is looked at",
         [](NodeScriptStage&, DOMManager& world) {
             NewObject vector(world, 2);
             NewObject(world, kGroupClass).As<NodeScriptObject>().WindowToLocal(1, 2, *vector.As<BaseScriptObject>().GetJSObject());
         },
         kScriptObjectError, u"Core\\DOM\\NodeScriptObject", 398},
        {"windowToLocal into an object without a script object",
         [](NodeScriptStage& stage, DOMManager& world) {
             JSContext* context = world.GetScriptEngine()->GetJSContext();
             // A plain object is created in the context's current realm, so the realm has to be
             // entered first.
             JSAutoRealm realm(context, world.GetScriptEngine()->GetGlobalJSObject());
             // Rooted because making the next script object may trigger a garbage collection.
             JS::RootedObject plain(context, JS_NewPlainObject(context));
             NewObject rig(world, kGroupClass);
             rig.As<NodeScriptObject>().SetVirtualAsset(stage.Find(u"Rig"));
             rig.As<NodeScriptObject>().WindowToLocal(1, 2, *plain);
         },
         kScriptObjectError, u"Core\\DOM\\NodeScriptObject", 401},
        {"a scene bound to a group", bindTo(kSceneClass, u"Rig"), E_FAIL, u"Core\\DOM\\SceneScriptObject", 118},
        {"a behavior bound to a group", bindTo(kBehaviorClass, u"Rig"), E_FAIL, u"Core\\DOM\\BehaviorScriptObject", 96},
        {"a track bound to a camera", bindTo(kTrackClass, u"Eye"), E_FAIL, u"Core\\DOM\\AnimationTrackScriptObject",
         110},
        {"a camera bound to a group", bindTo(kCameraClass, u"Rig"), E_FAIL, u"Core\\DOM\\CameraScriptObject", 111},
        {"a group bound to a model", bindTo(kGroupClass, u"Box"), E_FAIL, u"Core\\DOM\\GroupScriptObject", 92},
        // The binding comes first: an asset without a component fails it
        // before any type is looked at.
        {"a scene bound to a group without a component", bindToNothing(kSceneClass, kTypeGroup), kScriptObjectError,
         u"Core\\DOM\\AssetScriptObject", kAnyLine},
        {"a behavior bound to a group without a component", bindToNothing(kBehaviorClass, kTypeGroup),
         kScriptObjectError, u"Core\\DOM\\AssetScriptObject", kAnyLine},
        {"a camera bound to a group without a component", bindToNothing(kCameraClass, kTypeGroup), kScriptObjectError,
         u"Core\\DOM\\AssetScriptObject", kAnyLine},
        {"a group bound to a camera without a component", bindToNothing(kGroupClass, kTypeCamera), kScriptObjectError,
         u"Core\\DOM\\AssetScriptObject", kAnyLine},
    };
    // One stage serves every case, so a case that changed the tree would affect the later ones and
    // the final check.
    NodeScriptStage stage;
    DOMManager& world = stage.scripted.World();
    for (const LineCase& test : cases) {
        SCOPED_TRACE(test.what);
        // Code, module and line are matched together. For example, a scene bound to Rig must give
        // E_FAIL from SceneScriptObject at 118, while the same class bound to a group without a
        // component must give kScriptObjectError from AssetScriptObject.
        EXPECT_TRUE(RaisesQVException([&] { test.act(stage, world); }, test.code, test.module, test.line));
    }
    // None of it touched the tree.
    EXPECT_EQ(stage.Value(u"scene.Stage.Rig.Box.type + ' ' + scene.Stage.Eye.type"), "Model Camera");
}

}  // namespace
