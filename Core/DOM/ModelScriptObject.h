#pragma once
// "Model": the script class of a Model component, a node drawn from model
// data whose subsets each use one Material. Beyond the node's values a
// script sets its opacity (percent), exchanges the material of a
// subset, replaces its geometry by a generated primitive, and makes a new
// model that comes with a material of its own.
#include "Core/DOM/NodeScriptObjectImpl.h"

#include <cstdint>

class CModel;

class ModelScriptObject final : public NodeScriptObjectImpl<ModelScriptObject> {
public:
    static constexpr const char* kScriptName = "Model";
    static constexpr int32_t kClassId = 0x3000008;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\ModelScriptObject";

    ModelScriptObject(JSContext* context, JSObject* object) : NodeScriptObjectImpl(context, object) {}

    // Tag 0, new Model(name, parent): an instance of a "library://" item,
    // or else a new model with one material of its own, named by the text
    // and attached under the parent when one is given.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);
    static void RegisterChildCollections(ChildCollectionMap& collections);

    // The material takes over the subset; answers the object of the
    // material that served it before. A material linked under another
    // parent leaves it for this model. A subset the model lacks is script
    // error 3 and changes nothing; the default material serving the subset,
    // or a material already under this model, raises 0x80043C8C and changes
    // nothing; so does a served material with no script object, after the
    // exchange.
    JSObject* SwapMaterial(int32_t subset, AssetScriptObject& material);
    // Kinds 1 (plane) to 5 (box) replace the model's geometry by that
    // primitive's; any other kind does nothing.
    void CreatePrimitive(int32_t kind, int32_t detail, int32_t extra);

    CModel& Model() const;

private:
    static AssetScriptObject* NewModelWithMaterial(WideString& name, JSContext* context, JS::HandleObject object);
};
