#include "Core/DOM/GroupScriptObject.h"

#include "Core/DOM/ScriptPropertyMaking.h"

void GroupScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using Descriptor = ScriptPropertyDescriptor;
    NodeScriptObjectImpl::RegisterProperties(properties);
    // Taken as written, past 100 or below 0 too: drawing keeps what it
    // shows within full and none.
    properties[72] = Make(u"opacity", ScriptValueType::Number, kHidden,
                          static_cast<Descriptor::NumberGetter>(&GroupScriptObject::GetFloat),
                          static_cast<Descriptor::NumberSetter>(&GroupScriptObject::SetFloat));
}
