#pragma once
// One script class as a script world initialises it and makes its first
// objects: the class template's operations of that class.
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>
#include <vector>

struct ScriptClassEntry {
    const char* scriptName;
    int32_t classId;
    BaseScriptObject* (*initClass)(ScriptContext* context, BaseScriptObject* parentPrototype);
    BaseScriptObject* (*defineObject)(ScriptContext& context, BaseScriptObject* parent, const char* name,
                                      BaseScriptObject* prototype);
    BaseScriptObject* (*newObject)(ScriptContext& context, BaseScriptObject* parent);
    void (*releaseStatics)();
    // The class's tables, filled while a script world uses the class.
    const ScriptMethodList& (*methods)();
    const ScriptPropertyMap& (*properties)();
};

using ScriptClassList = std::vector<ScriptClassEntry>;

template <typename Class>
ScriptClassEntry ScriptClassEntryOf()
{
    return {Class::kScriptName,     Class::kClassId,  &Class::InitClass,  &Class::DefineObject,
            &Class::NewObject,       &Class::ReleaseStatics, &Class::GetMethods, &Class::GetProperties};
}
