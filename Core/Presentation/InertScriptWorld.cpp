/*
 * Keeps a script world's registration in step with its lifetime without running scripts.
 */
#include "Core/Presentation/InertScriptWorld.h"

#include "Core/Utility/ClientMode.h"

// Covers a world destroyed without DestroyScriptWorld, which would otherwise leave the registry a
// dangling pointer.
InertScriptWorld::~InertScriptWorld()
{
    if (registered_)
        DOMManagerRegistry::Instance().Remove(this);
}

void InertScriptWorld::CreateScriptWorld(int32_t playerId, CPresentation* presentation, IScriptHost*,
                                         IScriptMouseHost*, IScriptWindowHost*, IScriptKeyHost*)
{
    if (IsClientMode())
        return;
    playerId_ = playerId;
    presentation_ = presentation;
    EnableEvents();
    DOMManagerRegistry::Instance().Add(this);
    registered_ = true;
}

void InertScriptWorld::DestroyScriptWorld()
{
    if (IsClientMode())
        return;
    DOMManagerRegistry::Instance().Remove(this);
    registered_ = false;
    // The player id and events flag keep their last values.
    presentation_ = nullptr;
}
