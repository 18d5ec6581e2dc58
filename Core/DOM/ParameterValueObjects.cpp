/*
 * Connects behavior parameters of three types with script value objects that share the parameter's
 * stored value. Make and Bind choose the value class by the parameter's type, then both take the
 * value through SharedValueOf. Make creates a new object around it, and Bind points an existing
 * object at it.
 */
#include "Core/DOM/ParameterValueObjects.h"

#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/RotationScriptObject.h"
#include "Core/DOM/VectorScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"

namespace ParameterValueObjects {
namespace {

// The parameter's shared value of the class's kind; an empty holder when
// the parameter holds another kind.
template <typename ValueObject, int32_t Kind>
QVSharedPtr<typename ValueObject::ValueType> SharedValueOf(const CBVSParam& parameter)
{
    // TryGet gives null when the stored kind differs. Otherwise the shared pointer is copied, not
    // the value, so object and parameter refer to the same data.
    const auto* shared = parameter.GetValue().TryGet<Kind>();
    return shared ? *shared : QVSharedPtr<typename ValueObject::ValueType>();
}

template <typename ValueObject, int32_t Kind>
BaseScriptObject* MakeBound(MainScriptContext& context, const CBVSParam& parameter)
{
    return ValueObject::NewBound(context, SharedValueOf<ValueObject, Kind>(parameter));
}

// An object of another class is left as it is. An object of the right class whose parameter holds
// another kind is given an empty value.
template <typename ValueObject, int32_t Kind>
void Rebind(BaseScriptObject& object, const CBVSParam& parameter)
{
    if (auto* value = dynamic_cast<ValueObject*>(&object))
        value->SetValue(SharedValueOf<ValueObject, Kind>(parameter));
}

}  // namespace

// The three types here must stay the same as the cases in Make and Bind, or a type would be
// announced that gets no object.
bool IsValueType(int32_t parameterType) noexcept
{
    return parameterType == CBVSParam::kColor || parameterType == CBVSParam::kVector ||
           parameterType == CBVSParam::kRotation;
}

BaseScriptObject* Make(MainScriptContext& context, const CBVSParam& parameter)
{
    switch (parameter.GetType()) {
    // Class and data kind have to match: the kind's shared pointer must point to the class's
    // ValueType.
    case CBVSParam::kColor: return MakeBound<ColorScriptObject, kDataKindSharedColor>(context, parameter);
    case CBVSParam::kVector: return MakeBound<VectorScriptObject, kDataKindSharedVector>(context, parameter);
    case CBVSParam::kRotation: return MakeBound<RotationScriptObject, kDataKindSharedRotation>(context, parameter);
    default: return nullptr;
    }
}

// The parameter's type decides which class is expected. Other types leave the object unchanged.
void Bind(BaseScriptObject& object, const CBVSParam& parameter)
{
    switch (parameter.GetType()) {
    case CBVSParam::kColor: Rebind<ColorScriptObject, kDataKindSharedColor>(object, parameter); break;
    case CBVSParam::kVector: Rebind<VectorScriptObject, kDataKindSharedVector>(object, parameter); break;
    case CBVSParam::kRotation: Rebind<RotationScriptObject, kDataKindSharedRotation>(object, parameter); break;
    default: break;
    }
}

}  // namespace ParameterValueObjects
