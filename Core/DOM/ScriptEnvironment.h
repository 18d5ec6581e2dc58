#pragma once
// What natives and script classes of one world reach through its global
// object: the ids, the hosts and the presentation.
#include <cstdint>

class CPresentation;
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
};
