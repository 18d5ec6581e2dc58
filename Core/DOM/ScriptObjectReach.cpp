/*
 * Asks the world's reach for the object, since that can make one.
 */
#include "Core/DOM/ScriptObjectReach.h"

#include "Core/DOM/IScriptObjectReach.h"
#include "Core/DOM/ScriptHostAccess.h"

namespace ScriptObjectReach {

BaseScriptObject* Reach(JSContext* context, VAsset* asset)
{
    if (!asset)
        return nullptr;
    const ScriptEnvironment* environment = ScriptHostAccess::EnvironmentOf(context);
    if (environment && environment->reach)
        return environment->reach->ReachScriptObject(asset);
    // Without a reach, a store made for this call answers, not the world's scriptObjects.
    return AssetScriptObjectStore().Get(asset);
}

}  // namespace ScriptObjectReach
