#pragma once
// "Group": the script class of a Group component, a node that gathers its
// children under one transform and one opacity (percent).
#include "Core/DOM/NodeScriptObjectImpl.h"

#include <cstdint>

class GroupScriptObject final : public NodeScriptObjectImpl<GroupScriptObject> {
public:
    static constexpr const char* kScriptName = "Group";
    static constexpr int32_t kClassId = 0x3000004;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\GroupScriptObject";
    static constexpr int32_t kWrongTypeLine = 92;
    static constexpr int32_t kNothingMadeLine = 130;

    GroupScriptObject(JSContext* context, JSObject* object) : NodeScriptObjectImpl(context, object) {}

    static void RegisterProperties(ScriptPropertyMap& properties);
};
