#pragma once
// What natives and script classes of one world reach through its global
// object: the ids, the hosts, the presentation and the link from virtual
// assets to their script objects, made when first reached.
#include "Core/DOM/AssetScriptObjectStore.h"

#include <cstdint>

class CPresentation;
class IScriptObjectReach;
class IScriptHost;
class IScriptMouseHost;
class IScriptWindowHost;

struct ScriptEnvironment {
    int32_t playerId = 0;
    int32_t presentationId = 0;
    IScriptHost* scriptHost = nullptr;
    IScriptWindowHost* windowHost = nullptr;
    IScriptMouseHost* mouseHost = nullptr;
    CPresentation* presentation = nullptr;
    AssetScriptObjectStore scriptObjects;
    // Makes a component's object when a script first reaches it.
    IScriptObjectReach* reach = nullptr;
};
