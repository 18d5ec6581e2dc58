/*
 * Gives scripts a colour as four integer components and a set of methods. The components go
 * through one getter and one setter that switch on the property id. The methods, except toString,
 * are plain functions on the native object that ValueScriptMethod wraps into script calls; most
 * work directly on the reference Value() returns, so they change the object they are called on,
 * while copy answers a new object and equals a boolean.
 */
#include "Core/DOM/ColorScriptObject.h"

#include "Core/DOM/ValueScriptMethod.h"


namespace {

// The object's text; a colour object without a colour says so.
bool ColorToString(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Set before anything can fail, so a `this` that is no colour object gives undefined.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        if (args.length() != 0)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        auto* self = dynamic_cast<ColorScriptObject*>(ScriptNative::NativeThis(context, args));
        if (self)
            args.rval().set(ScriptValue::FromString(
                context, self->HasValue() ? self->Value().ToString() : WideString(u"object Color")));
    });
    return true;
}

void FromString(ColorScriptObject& self, const WideString& text) { self.Value().FromString(text); }

void Negative(ColorScriptObject& self)
{
    Color& color = self.Value();
    // Alpha is inverted along with the rest: (0.25, 0.5, 1, 1) becomes (0.75, 0.5, 0, 0), so an
    // opaque colour turns fully transparent.
    color.Set(1.0f - color.GetR(), 1.0f - color.GetG(), 1.0f - color.GetB(), 1.0f - color.GetA());
}

void Scale(ColorScriptObject& self, float k) { self.Value().ScaleBy(k); }
void Contrast(ColorScriptObject& self, float k) { self.Value().AdjustContrast(k); }
void Saturation(ColorScriptObject& self, float k) { self.Value().AdjustSaturation(k); }
void Add(ColorScriptObject& self, const ColorArgument& other) { self.Value() += other.value; }
void Subtract(ColorScriptObject& self, const ColorArgument& other) { self.Value() -= other.value; }
void Blend(ColorScriptObject& self, const ColorArgument& other) { self.Value() *= other.value; }
void Linear(ColorScriptObject& self, const ColorArgument& other, float t) { self.Value().Lerp(other.value, t); }
bool Equals(ColorScriptObject& self, const ColorArgument& other) { return self.Value() == other.value; }

JSObject* Copy(ColorScriptObject& self)
{
    ColorScriptObject* made = ColorScriptObject::NewCopy(self.GetScriptContext(), self.Value());
    // When no copy could be made the script method gets a null object, not a dereferenced null
    // pointer.
    return made ? made->GetJSObject() : nullptr;
}

}  // namespace

Color ColorScriptObject::FromArguments(JSContext* context, const JS::HandleValueArray& args) noexcept
{
    // Stands for whatever ReadComponents does not fill in: if it fills none, the result is black
    // with alpha 255. As the function is noexcept, an exception leaving ReadComponents would
    // terminate the process.
    int32_t components[4] = {0, 0, 0, 255};
    ValueScriptArguments::ReadComponents(context, args, components);
    Color color;
    color.SetInt(components[0], components[1], components[2], components[3]);
    return color;
}

void ColorScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    // The order of the names has to match the switches in GetComponent and SetComponent, which
    // take 1 as red, 2 as green, 3 as blue and the remaining id as alpha. Swapping two names here
    // would make scripts read and write the wrong component.
    RegisterInOrder(properties, {u"r", u"g", u"b", u"a"}, ScriptValueType::Integer,
                    static_cast<ScriptPropertyDescriptor::IntegerGetter>(&ColorScriptObject::GetComponent),
                    static_cast<ScriptPropertyDescriptor::IntegerSetter>(&ColorScriptObject::SetComponent));
}

void ColorScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    // Registered without the wrapper because it takes the raw call itself, which lets it test
    // HasValue() and answer a fixed text for an object without a colour.
    methods.push_back({"toString", &ColorToString, 0});
    methods.push_back({"fromString", &ValueScriptMethod<&FromString>, 1});
    methods.push_back({"negative", &ValueScriptMethod<&Negative>, 0});
    methods.push_back({"scale", &ValueScriptMethod<&Scale>, 1});
    methods.push_back({"contrast", &ValueScriptMethod<&Contrast>, 1});
    methods.push_back({"saturation", &ValueScriptMethod<&Saturation>, 1});
    methods.push_back({"add", &ValueScriptMethod<&Add>, 1});
    methods.push_back({"subtract", &ValueScriptMethod<&Subtract>, 1});
    methods.push_back({"blend", &ValueScriptMethod<&Blend>, 1});
    methods.push_back({"linear", &ValueScriptMethod<&Linear>, 1});
    methods.push_back({"copy", &ValueScriptMethod<&Copy>, 1});
    methods.push_back({"equals", &ValueScriptMethod<&Equals>, 1});
}

int32_t ColorScriptObject::GetComponent(int8_t tinyId)
{
    const Color& color = Value();
    switch (tinyId) {
    case 1:
        return color.GetRInt();
    case 2:
        return color.GetGInt();
    case 3:
        return color.GetBInt();
    default:
        return color.GetAInt();
    }
}

void ColorScriptObject::SetComponent(int32_t value, int8_t tinyId)
{
    // Must be a reference: with a copy the new component would be lost on return.
    Color& color = Value();
    switch (tinyId) {
    case 1:
        color.SetRInt(value);
        break;
    case 2:
        color.SetGInt(value);
        break;
    case 3:
        color.SetBInt(value);
        break;
    default:
        color.SetAInt(value);
        break;
    }
}
