#pragma once
// How a script object finds another component's object: a component's
// object is made only when a script first reaches it (by name, by a
// listing, through a collection, as an event's target, as a parent), so
// the world answers the one it has or makes it then.
class BaseScriptObject;
class VAsset;

class IScriptObjectReach {
public:
    // Null when the world has none and can make none (another
    // presentation's component, a type without a script class).
    virtual BaseScriptObject* ReachScriptObject(VAsset* asset) = 0;

protected:
    ~IScriptObjectReach() = default;
};
