#pragma once
// The player's side of its presentations: the script hosts every script
// world receives, the host objects it publishes, and the notices of
// activation and of older files.
#include "Core/Presentation/IScriptWorld.h"

#include <cstdint>
#include <memory>

class IScriptHost;
class IScriptKeyHost;
class IScriptMouseHost;
class IScriptWindowHost;
class IScriptableObject;


class PresentationEnvironment {
public:
    static constexpr int32_t kNotifyPresentationActivated = 1;
    static constexpr int32_t kNotifyOlderVersion = 2;

    virtual ~PresentationEnvironment() = default;
    virtual void OnNotify(int32_t type, int32_t value) = 0;
    // Yields one host object per call while answering true; `started` is
    // the caller's cursor, false on the first call.
    virtual bool NextHostObject(bool* started, IScriptableObject** object) = 0;
    virtual IScriptHost* GetScriptHost() = 0;
    virtual IScriptMouseHost* GetScriptMouseHost() = 0;
    virtual IScriptWindowHost* GetScriptWindowHost() = 0;
    virtual IScriptKeyHost* GetScriptKeyHost() = 0;
    // A new script world for a presentation; null keeps the presentation's
    // own world, which runs no scripts.
    virtual std::unique_ptr<IScriptWorld> MakeScriptWorld() { return nullptr; }
};
