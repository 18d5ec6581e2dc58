#pragma once
// The script world of one presentation as the presentation drives it: made
// by the player (the world itself lives above the presentation), created and
// destroyed with the presentation, reset with it and ticked once a frame.
// Component code reaches it only through the registry's broadcasts.
#include "Common/Code/WideString.h"
#include "Core/VirtualAssets/DOMManagerRegistry.h"

#include <cstdint>

class CEvent;
class CPresentation;
class IScriptHost;
class IScriptKeyHost;
class IScriptMouseHost;
class IScriptWindowHost;
class IScriptableObject;
class ScriptEngine;

class IScriptWorld : public IDOMManager {
public:
    virtual void CreateScriptWorld(int32_t playerId, CPresentation* presentation, IScriptHost* scriptHost,
                                   IScriptMouseHost* mouseHost, IScriptWindowHost* windowHost,
                                   IScriptKeyHost* keyHost) = 0;
    virtual void DestroyScriptWorld() = 0;
    virtual void AddHostObject(IScriptableObject* object) = 0;
    virtual void EnableEvents() = 0;
    virtual void DisableEvents() = 0;
    // Queued script events, then the onUpdate handlers.
    virtual void OnFrame(CEvent* updateEvent) = 0;
    // Runs a host scriptlet; the result holds its value's text, or the
    // error's message with the error flag set. Never raises.
    virtual bool EvaluateScriptlet(const WideString& text, bool* errorFlag, WideString* result) = 0;
    virtual ScriptEngine* GetScriptEngine() = 0;

    virtual bool AreEventsEnabled() const = 0;
    virtual bool IsRegistered() const = 0;
    virtual int32_t GetPlayerId() const = 0;
    virtual CPresentation* GetPresentation() const = 0;
};
