/*
 * Adds the animation track's properties and methods to those of the asset script object. The time
 * range and the driven attribute go through the inherited typed accessors, while the key count is
 * a fixed answer. The key methods share one inert function.
 */
#include "Core/DOM/AnimationTrackScriptObject.h"

#include "Core/DOM/InertScriptMethod.h"
#include "Core/DOM/ScriptPropertyMaking.h"

#include <utility>

namespace {
using Descriptor = ScriptPropertyDescriptor;
}  // namespace

BaseScriptObject* AnimationTrackScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                                     const JS::HandleValueArray&)
{
    return Wrap(context, object);
}

void AnimationTrackScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using T = AnimationTrackScriptObject;
    AssetScriptObject::RegisterProperties(properties);
    // The id 153 does not fit a signed byte and is stored as -103.
    properties[static_cast<int8_t>(153)] = Make(u"numKeys", ScriptValueType::Integer, kHiddenReadOnly,
                                                static_cast<Descriptor::IntegerGetter>(&T::GetKeyCount));
    // The getter receives the tiny id, so one GetFloat serves both 40 and 41.
    properties[40] = Make(u"startTime", ScriptValueType::Number, kHiddenReadOnly,
                          static_cast<Descriptor::NumberGetter>(&T::GetFloat));
    properties[41] = Make(u"endTime", ScriptValueType::Number, kHiddenReadOnly,
                          static_cast<Descriptor::NumberGetter>(&T::GetFloat));
    properties[42] = Make(u"property", ScriptValueType::Text, kHidden,
                          static_cast<Descriptor::TextGetter>(&T::GetString),
                          static_cast<Descriptor::TextSetter>(&T::SetString));
}

void AnimationTrackScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    const std::pair<const char*, uint16_t> kept[] = {
        {"scale", 1},  {"stepTo", 2},    {"add", 1},       {"insert", 1}, {"remove", 2},
        {"timeRange", 2}, {"shiftTime", 1}, {"setLooing", 1}, {"get", 2},
    };
    // The arity is all that tells these entries apart apart from the name.
    for (const auto& [name, arity] : kept)
        methods.push_back({name, &InertScriptMethod, arity});
    AssetScriptObject::RegisterMethods(methods);
}

int32_t AnimationTrackScriptObject::GetKeyCount(int8_t)
{
    // The answer 1 is for a live track; without valid data this raises instead.
    EnsureValid(true);
    return 1;
}
