#include "Core/DOM/GroupScriptObject.h"

#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/CScriptErrorException.h"

void GroupScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using Descriptor = ScriptPropertyDescriptor;
    NodeScriptObjectImpl::RegisterProperties(properties);
    properties[72] = Make(u"opacity", ScriptValueType::Number, kHidden,
                          static_cast<Descriptor::NumberGetter>(&GroupScriptObject::GetFloat),
                          static_cast<Descriptor::NumberSetter>(&GroupScriptObject::SetOpacity));
}

void GroupScriptObject::SetOpacity(float percent, int8_t tinyId)
{
    if (!(percent >= 0.0f && percent <= 100.0f))
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    SetFloat(percent, tinyId);
}
