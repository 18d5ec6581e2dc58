#include "Core/DOM/ParameterValueObjects.h"

namespace ParameterValueObjects {

bool IsValueType(int32_t parameterType) noexcept
{
    return parameterType == CBVSParam::kColor || parameterType == CBVSParam::kVector ||
           parameterType == CBVSParam::kRotation;
}

BaseScriptObject* Make(MainScriptContext&, const CBVSParam&)
{
    return nullptr;
}

void Bind(BaseScriptObject&, const CBVSParam&) {}

}  // namespace ParameterValueObjects
