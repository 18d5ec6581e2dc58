/*
 * Answers tag 1 with null and raises script error 5 for any other tag.
 */
#include "Core/DOM/AssetClassScriptObject.h"

#include "Core/ScriptEngine/CScriptErrorException.h"

BaseScriptObject* AssetClassScriptObject::Create(int32_t tag, JSContext*, JS::HandleObject, const JS::HandleValueArray&)
{
    if (tag == 1)
        return nullptr;
    throw CScriptErrorException(kDeprecatedError);
}
