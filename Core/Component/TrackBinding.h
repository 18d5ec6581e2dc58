#pragma once
// What an animation track writes its value through: one number of its
// parent, either an attribute of the parent's data object or a parameter of
// a parent behavior. Rotation, vector and color targets name one component
// (x, y, z or r, g, b, a) and change the shared value object in place.
#include "Common/Code/WideString.h"

#include <memory>

class AttributeAccessor;
class Publishable;

class TrackBinding {
public:
    virtual ~TrackBinding() = default;
    virtual void SetValue(float value) = 0;
    virtual float GetValue() = 0;
};

// A binding for the attribute the accessor is bound to, with the component
// letter for rotation, vector and color attributes. Null for a type that
// cannot be animated, or a component letter the type does not have.
std::unique_ptr<TrackBinding> MakeAttributeBinding(AttributeAccessor& accessor, char16_t component);

// A binding for the named parameter of the data object, by the parameter's
// type as it is now. Null for STRING and BOOLEAN parameters and for a
// component letter the type does not have. The data object is not owned.
std::unique_ptr<TrackBinding> MakeParameterBinding(Publishable& data, const WideString& name, int32_t type,
                                                   char16_t component);
