/*
 * Turns a float from an animation track into a write on one attribute or parameter, and reads it
 * back as a float. The two Make functions choose a binding class by type code and, for rotations,
 * vectors and colors, look up a setter and getter pair by component letter. Attribute bindings
 * work through their own clone of the accessor; parameter bindings keep the data object and a name
 * and search again on each use. An empty shared object, or a parameter that is gone or has changed
 * type, drops the write and reads as 0.
 */
#include "Core/Component/TrackBinding.h"

#include "Core/Utility/AttributeBase.h"
#include "Core/Utility/BVSParam.h"
#include "Core/Utility/NumberConversion.h"
#include "Core/VirtualAssets/Publishable.h"

#include <optional>

namespace {

// One component of a rotation (degrees), vector or color (0 to 255).
template <typename Value>
struct ComponentAccess {
    // Plain function pointers suffice because the lambdas capture nothing; a binding copies the
    // pair and needs no state from the lookup.
    void (*set)(Value&, float);
    float (*get)(const Value&);
};

// Longs and color channels take the value rounded half up, toward zero.
int32_t RoundedLong(float value) noexcept
{
    // 2.5 becomes 3 and 2.4 becomes 2, but below zero the cut goes upward: -1.2 becomes 0 and -2.7
    // becomes -2.
    return TruncateToInt32(value + 0.5f);
}

std::optional<ComponentAccess<EulerRotation>> RotationComponent(char16_t letter)
{
    // Letters are matched in lower case alone, so u'X' finds nothing; the two lookups below do the
    // same.
    switch (letter) {
    case u'x': return ComponentAccess<EulerRotation>{[](EulerRotation& r, float v) { r.SetXDegrees(v); },
                                                     [](const EulerRotation& r) { return r.GetXDegrees(); }};
    case u'y': return ComponentAccess<EulerRotation>{[](EulerRotation& r, float v) { r.SetYDegrees(v); },
                                                     [](const EulerRotation& r) { return r.GetYDegrees(); }};
    case u'z': return ComponentAccess<EulerRotation>{[](EulerRotation& r, float v) { r.SetZDegrees(v); },
                                                     [](const EulerRotation& r) { return r.GetZDegrees(); }};
    default: return std::nullopt;
    }
}

std::optional<ComponentAccess<Vector3>> VectorComponent(char16_t letter)
{
    switch (letter) {
    case u'x': return ComponentAccess<Vector3>{[](Vector3& p, float v) { p.SetX(v); },
                                               [](const Vector3& p) { return p.X(); }};
    case u'y': return ComponentAccess<Vector3>{[](Vector3& p, float v) { p.SetY(v); },
                                               [](const Vector3& p) { return p.Y(); }};
    case u'z': return ComponentAccess<Vector3>{[](Vector3& p, float v) { p.SetZ(v); },
                                               [](const Vector3& p) { return p.Z(); }};
    default: return std::nullopt;
    }
}

std::optional<ComponentAccess<Color>> ColorComponent(char16_t letter)
{
    // The channel setters take the value truncated toward zero.
    switch (letter) {
    // 127.9 is passed on as 127, without the half that RoundedLong adds.
    case u'r': return ComponentAccess<Color>{[](Color& c, float v) { c.SetRInt(TruncateToInt32(v)); },
                                             [](const Color& c) { return static_cast<float>(c.GetRInt()); }};
    case u'g': return ComponentAccess<Color>{[](Color& c, float v) { c.SetGInt(TruncateToInt32(v)); },
                                             [](const Color& c) { return static_cast<float>(c.GetGInt()); }};
    case u'b': return ComponentAccess<Color>{[](Color& c, float v) { c.SetBInt(TruncateToInt32(v)); },
                                             [](const Color& c) { return static_cast<float>(c.GetBInt()); }};
    case u'a': return ComponentAccess<Color>{[](Color& c, float v) { c.SetAInt(TruncateToInt32(v)); },
                                             [](const Color& c) { return static_cast<float>(c.GetAInt()); }};
    default: return std::nullopt;
    }
}

// Through the data object's notifying setter.
class FloatAttributeBinding final : public TrackBinding {
public:
    // Clones the accessor, so the binding does not keep the caller's object.
    explicit FloatAttributeBinding(TypedAttributeAccessor<float>& view) : view_(view.CloneTyped()) {}
    void SetValue(float value) override { view_->Set(value); }
    float GetValue() override { return view_->Get(); }

private:
    std::unique_ptr<TypedAttributeAccessor<float>> view_;
};

// Passes on whole numbers, so a track that writes 2.6 sets 3. Reading back converts to float,
// which is exact up to 16777216 in size; 16777217 reads as 16777216.
class LongAttributeBinding final : public TrackBinding {
public:
    explicit LongAttributeBinding(TypedAttributeAccessor<int32_t>& view) : view_(view.CloneTyped()) {}
    void SetValue(float value) override
    {
        // Kept in a member, so the integer handed to Set outlives the call.
        scratch_ = RoundedLong(value);
        view_->Set(scratch_);
    }
    float GetValue() override { return static_cast<float>(view_->Get()); }

private:
    std::unique_ptr<TypedAttributeAccessor<int32_t>> view_;
    int32_t scratch_ = 0;
};

// In place on the attribute's shared object, without notification.
template <typename Value>
class SharedAttributeBinding final : public TrackBinding {
public:
    SharedAttributeBinding(TypedAttributeAccessor<QVSharedPtr<Value>>& view, ComponentAccess<Value> access)
        : view_(view.CloneTyped()), access_(access)
    {
    }
    void SetValue(float value) override
    {
        // The shared pointer is fetched on each call, so an object swapped in later is the one
        // changed. Other holders of that object see the new component too, and an empty pointer is
        // left empty rather than filled.
        if (QVSharedPtr<Value>& shared = view_->Get(); !shared.IsEmpty())
            access_.set(*shared, value);
    }
    float GetValue() override
    {
        const QVSharedPtr<Value>& shared = view_->Get();
        return shared.IsEmpty() ? 0.0f : access_.get(*shared);
    }

private:
    std::unique_ptr<TypedAttributeAccessor<QVSharedPtr<Value>>> view_;
    ComponentAccess<Value> access_;
};
using RotationAttributeBinding = SharedAttributeBinding<EulerRotation>;
using VectorAttributeBinding = SharedAttributeBinding<Vector3>;
using ColorAttributeBinding = SharedAttributeBinding<Color>;

// Looks the parameter up at every use: it may be replaced or removed.
class ParameterBinding : public TrackBinding {
public:
    // Copies the name but refers to the data object, which must outlive the binding. The parameter
    // need not exist yet, as nothing is looked up here.
    ParameterBinding(Publishable& data, const WideString& name, int32_t expectedType)
        : data_(data), name_(name), expectedType_(expectedType)
    {
    }

protected:
    // Finds the parameter by name and hands out its value only while its type still equals the one
    // the binding was made for. The pointer is meant for the current call: keeping it could leave
    // it dangling once the parameter is removed.
    DataValueRef* HeldValue()
    {
        CBVSParam* parameter = data_.FindParameter(name_);
        return parameter && parameter->GetType() == expectedType_ ? &parameter->GetValue() : nullptr;
    }

private:
    Publishable& data_;
    WideString name_;
    int32_t expectedType_;
};

class FloatParameterBinding final : public ParameterBinding {
public:
    FloatParameterBinding(Publishable& data, const WideString& name) : ParameterBinding(data, name, CBVSParam::kFloat) {}
    void SetValue(float value) override
    {
        // Assigns straight into the held value, so no setter of the data object is called here.
        if (float* held = Payload())
            *held = value;
    }
    float GetValue() override
    {
        const float* held = Payload();
        return held ? *held : 0.0f;
    }

private:
    float* Payload()
    {
        // Two checks in turn: HeldValue compares the parameter's type, and TryGet can still answer
        // null for the kind asked for.
        DataValueRef* value = HeldValue();
        return value ? value->TryGet<kDataKindFloat>() : nullptr;
    }
};

class LongParameterBinding final : public ParameterBinding {
public:
    LongParameterBinding(Publishable& data, const WideString& name) : ParameterBinding(data, name, CBVSParam::kLong) {}
    void SetValue(float value) override
    {
        if (int32_t* held = Payload())
            *held = RoundedLong(value);
    }
    float GetValue() override
    {
        const int32_t* held = Payload();
        return held ? static_cast<float>(*held) : 0.0f;
    }

private:
    int32_t* Payload()
    {
        DataValueRef* value = HeldValue();
        return value ? value->TryGet<kDataKindLong>() : nullptr;
    }
};

template <typename Value, int32_t Kind>
class SharedParameterBinding final : public ParameterBinding {
public:
    SharedParameterBinding(Publishable& data, const WideString& name, int32_t type, ComponentAccess<Value> access)
        : ParameterBinding(data, name, type), access_(access)
    {
    }
    void SetValue(float value) override
    {
        if (Value* held = Object())
            access_.set(*held, value);
    }
    float GetValue() override
    {
        const Value* held = Object();
        return held ? access_.get(*held) : 0.0f;
    }

private:
    // Three things must hold before there is an object to change: a parameter of the expected
    // type, a value of this kind, and a shared pointer that is not empty. The raw pointer is used
    // at once and not kept.
    Value* Object()
    {
        DataValueRef* value = HeldValue();
        QVSharedPtr<Value>* shared = value ? value->TryGet<Kind>() : nullptr;
        return shared && !shared->IsEmpty() ? shared->Get() : nullptr;
    }

    ComponentAccess<Value> access_;
};
using RotationParameterBinding = SharedParameterBinding<EulerRotation, kDataKindSharedRotation>;
using VectorParameterBinding = SharedParameterBinding<Vector3, kDataKindSharedVector>;
using ColorParameterBinding = SharedParameterBinding<Color, kDataKindSharedColor>;

} // namespace

std::unique_ptr<TrackBinding> MakeAttributeBinding(AttributeAccessor& accessor, char16_t component)
{
    // The type code decides which typed getter is dereferenced, so the accessor must answer that
    // getter with a view. Float and long ignore the component letter.
    switch (accessor.GetTypeCode()) {
    case kAttributeFloat: return std::make_unique<FloatAttributeBinding>(*accessor.GetFloat());
    case kAttributeLong: return std::make_unique<LongAttributeBinding>(*accessor.GetLong());
    case kAttributeRotation:
        if (const auto access = RotationComponent(component))
            return std::make_unique<RotationAttributeBinding>(*accessor.GetRotation(), *access);
        return nullptr;
    case kAttributeVector:
        if (const auto access = VectorComponent(component))
            return std::make_unique<VectorAttributeBinding>(*accessor.GetVector(), *access);
        return nullptr;
    case kAttributeColor:
        if (const auto access = ColorComponent(component))
            return std::make_unique<ColorAttributeBinding>(*accessor.GetColor(), *access);
        return nullptr;
    default: return nullptr;
    }
}

std::unique_ptr<TrackBinding> MakeParameterBinding(Publishable& data, const WideString& name, int32_t type,
                                                   char16_t component)
{
    // The type chosen here is fixed into the binding as the one to expect. A parameter that later
    // changes from float to long therefore stops being written until a float of that name returns.
    switch (type) {
    case CBVSParam::kFloat: return std::make_unique<FloatParameterBinding>(data, name);
    // A LIST is bound as a LONG, so it is never written.
    case CBVSParam::kLong:
    // The long binding expects kLong, which a parameter of type kList does not match, so HeldValue
    // answers null: writes are dropped and reads give 0.
    case CBVSParam::kList: return std::make_unique<LongParameterBinding>(data, name);
    case CBVSParam::kColor:
        if (const auto access = ColorComponent(component))
            return std::make_unique<ColorParameterBinding>(data, name, CBVSParam::kColor, *access);
        return nullptr;
    case CBVSParam::kVector:
        if (const auto access = VectorComponent(component))
            return std::make_unique<VectorParameterBinding>(data, name, CBVSParam::kVector, *access);
        return nullptr;
    case CBVSParam::kRotation:
        if (const auto access = RotationComponent(component))
            return std::make_unique<RotationParameterBinding>(data, name, CBVSParam::kRotation, *access);
        return nullptr;
    default: return nullptr;
    }
}
