#pragma once
// The benchmarks' references: behavior handlers called with the bare engine
// API, in a realm of their own, with nothing of the player around them. The
// handler programs are the ones the benchmarks give the player's engine.
#include "Core/ScriptEngine/SpiderMonkey.h"

namespace BareEngineWork {

// A command handler taking two texts.
extern const char kCommandHandler[];
// A per-frame handler, run in each behavior's scope object.
extern const char16_t kUpdateHandler[];
constexpr int kUpdateBehaviors = 1000;

// onCommand called by name with two new strings, the realm entered once for
// a batch of calls.
class CommandCalls {
public:
    explicit CommandCalls(JSContext* context);
    void Calls(int count);

private:
    JSContext* context_;
    JS::RootedObject global_;
};

// onUpdate of each of the behaviors' scope objects called by name with one
// plain object as the event, the realm entered while the object lives.
class UpdateFrames {
public:
    explicit UpdateFrames(JSContext* context);
    void Frame();

private:
    JSContext* context_;
    JS::RootedObject global_;
    JSAutoRealm realm_;
    JS::RootedObjectVector scopes_;
    JS::RootedObject event_;
};

}  // namespace BareEngineWork
