/*
 * Runs script calls on the value behind a script object, which Self hands out through Value().
 * Register pairs each script name with a native built by ValueScriptMethod around one of the
 * static operations, so an operation sees typed arguments and no script values. Operations that
 * return void change the receiver's value in place; the others answer a number, a truth value, a
 * text or a new object. The only state is the value inside self.
 */
#pragma once
// The methods Vector and Rotation share, from toString to equals in the
// order scripts see them; a Rotation works on its radians and copies into a
// new Rotation. Self is the class's script object.
#include "Core/DOM/ValueScriptMethod.h"
#include "Core/ScriptEngine/ScriptMethodDescriptor.h"

#include <cmath>

// Self must offer Value() returning a reference that can be assigned through, GetScriptContext()
// and a static NewCopy(). The type behind Value() must be Vector3 or derive from it, because
// Equals names the base's operator.
template <typename Self>
class VectorScriptMethods {
public:
    // Appends to the list, so entries already there stay ahead. VectorScriptObject calls this
    // first, which puts its own set after equals.
    static void Register(ScriptMethodList& methods)
    {
        methods.push_back({"toString", &ValueScriptMethod<&ToString>, 0});
        methods.push_back({"fromString", &ValueScriptMethod<&FromString>, 1});
        methods.push_back({"length", &ValueScriptMethod<&Length>, 0});
        methods.push_back({"lengthSquared", &ValueScriptMethod<&LengthSquared>, 0});
        methods.push_back({"distance", &ValueScriptMethod<&Distance>, 1});
        methods.push_back({"distanceSquared", &ValueScriptMethod<&DistanceSquared>, 1});
        methods.push_back({"normalize", &ValueScriptMethod<&Normalize>, 0});
        methods.push_back({"scale", &ValueScriptMethod<&Scale>, 1});
        methods.push_back({"add", &ValueScriptMethod<&Add>, 1});
        methods.push_back({"subtract", &ValueScriptMethod<&Subtract>, 1});
        methods.push_back({"dot", &ValueScriptMethod<&Dot>, 1});
        methods.push_back({"cross", &ValueScriptMethod<&Cross>, 1});
        methods.push_back({"maxVector", &ValueScriptMethod<&MaxVector>, 1});
        methods.push_back({"minVector", &ValueScriptMethod<&MinVector>, 1});
        methods.push_back({"linear", &ValueScriptMethod<&Linear>, 2});
        methods.push_back({"copy", &ValueScriptMethod<&Copy>, 0});
        methods.push_back({"transform", &ValueScriptMethod<&Transform>, 1});
        methods.push_back({"equals", &ValueScriptMethod<&Equals>, 1});
    }

    // The operations, public because the natives name them.
    static WideString ToString(Self& self) { return self.Value().ToString(); }
    // A text whose numbers make a component NaN or infinite changes nothing.
    static void FromString(Self& self, const WideString& text)
    {
        // auto drops the reference, so the text is parsed into a separate copy that starts from
        // the current value. If only Y comes out infinite, the throw happens before the assignment
        // and X and Z keep their old values too.
        auto parsed = self.Value();
        parsed.FromString(text);
        if (!std::isfinite(parsed.X()) || !std::isfinite(parsed.Y()) || !std::isfinite(parsed.Z()))
            throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
        self.Value() = parsed;
    }
    static float Length(Self& self) { return self.Value().Length(); }
    static float LengthSquared(Self& self) { return self.Value().LengthSquared(); }
    static float Distance(Self& self, const VectorArgument& v) { return self.Value().Distance(v.value); }
    static float DistanceSquared(Self& self, const VectorArgument& v) { return self.Value().DistanceSquared(v.value); }
    static void Normalize(Self& self) { self.Value().Normalize(); }
    static void Scale(Self& self, float s) { self.Value() *= s; }
    static void Add(Self& self, const VectorArgument& v) { self.Value() += v.value; }
    static void Subtract(Self& self, const VectorArgument& v) { self.Value() -= v.value; }
    static float Dot(Self& self, const VectorArgument& v) { return self.Value().Dot(v.value); }
    // Cross hands back its result, so it has to be assigned. The receiver is the left operand;
    // swapping the two would flip the sign of the result.
    static void Cross(Self& self, const VectorArgument& v) { self.Value() = self.Value().Cross(v.value); }
    static void MaxVector(Self& self, const VectorArgument& v) { self.Value().Max(v.value); }
    static void MinVector(Self& self, const VectorArgument& v) { self.Value().Min(v.value); }
    static void Linear(Self& self, const VectorArgument& v, float t) { self.Value().Lerp(v.value, t); }
    static JSObject* Copy(Self& self, AnyArguments)
    {
        // When no copy could be made, the null is passed on as a null JSObject instead of being
        // dereferenced.
        Self* made = Self::NewCopy(self.GetScriptContext(), self.Value());
        return made ? made->GetJSObject() : nullptr;
    }
    static void Transform(Self& self, const MatrixArgument& m) { self.Value().Transform(m.value, true); }
    // The qualified call picks Vector3's comparison even when the value's own type declares
    // another operator==.
    static bool Equals(Self& self, const VectorArgument& v) { return self.Value().Vector3::operator==(v.value); }
};
