#pragma once
// The scene attributes by id, name and position.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/ScenePublishable.h"

#define TUVIK_SCENE_REGISTER(Id, Name, Type, Default, Rule) \
    registrar.Add<Owner, Type>(Id, RegisteredName(Id, #Name), &Owner::Set##Name, &Owner::Get##Name);

class SceneAttributeTable : public AttributeTableLevel<SceneAttributeTable, AssetAttributeTable> {
public:
    using Owner = ScenePublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_SCENE_ATTRIBUTES(TUVIK_SCENE_REGISTER) }

    // The background colour is registered as "backgroundColor", unlike its
    // member names; every other scene attribute under its member name.
    static constexpr const char* RegisteredName(int32_t id, const char* memberName)
    {
        constexpr int32_t kBackgroundColorId = 37;
        return id == kBackgroundColorId ? "backgroundColor" : memberName;
    }
};
