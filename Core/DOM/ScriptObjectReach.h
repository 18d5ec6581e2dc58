#pragma once
// A component's script object as natives reach it: the one the world has,
// or one the world makes now.
#include "Core/ScriptEngine/SpiderMonkey.h"

class BaseScriptObject;
class VAsset;

namespace ScriptObjectReach {

// Null for a null virtual asset, outside a world, or where the world can
// make none.
BaseScriptObject* Reach(JSContext* context, VAsset* asset);

}  // namespace ScriptObjectReach
