#pragma once
// "Asset": kept so that old scripts still find the name; it makes no
// objects, and `new Asset` is script error 5.
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>

class AssetClassScriptObject : public BaseScriptObjectImpl<AssetClassScriptObject> {
public:
    static constexpr const char* kScriptName = "Asset";
    static constexpr int32_t kClassId = 0xD;
    static constexpr bool kConstructible = true;
    static constexpr int32_t kDeprecatedError = 5;

    AssetClassScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    // No object for the prototype; script error 5 for everything else.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
};
