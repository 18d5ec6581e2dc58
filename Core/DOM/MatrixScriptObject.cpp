#include "Core/DOM/MatrixScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/DOM/ValueScriptMethod.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Vector3.h"

#include <string>
#include <utility>

namespace {

constexpr const char16_t* kModule = u"Core\\DOM\\MatrixScriptObject";

// Each step is formed on a copy and written back whole.
template <typename Step>
void Change(MatrixScriptObject& self, Step&& step)
{
    Matrix4x4 matrix = self.Read();
    step(matrix);
    self.Write(matrix);
}

bool IsIdentity(MatrixScriptObject& self) { return self.Read().IsIdentity(); }
void Identity(MatrixScriptObject& self) { self.Write(Matrix4x4()); }
void Transpose(MatrixScriptObject& self) { Change(self, [](Matrix4x4& m) { m.Transpose(); }); }

void Scale(MatrixScriptObject& self, float x, float y, float z)
{
    Change(self, [&](Matrix4x4& m) { m.Scale(Vector3(x, y, z)); });
}

void Translate(MatrixScriptObject& self, float x, float y, float z)
{
    Change(self, [&](Matrix4x4& m) { m.Translate(x, y, z); });
}

void Rotate(MatrixScriptObject& self, float x, float y, float z)
{
    Change(self, [&](Matrix4x4& m) { m.Rotate(EulerRotation(x, y, z)); });
}

// The argument was copied before the product, so the receiver itself squares.
void Multiply(MatrixScriptObject& self, const MatrixArgument& other)
{
    Change(self, [&](Matrix4x4& m) { m *= other.value; });
}

// A singular matrix stays as it is; the answer is always 0.
int32_t Invert(MatrixScriptObject& self)
{
    Change(self, [](Matrix4x4& m) { m.Invert(); });
    return 0;
}

// A matrix of its own, never a view.
JSObject* Copy(MatrixScriptObject& self, AnyArguments)
{
    MatrixScriptObject* made = MatrixScriptObject::NewCopy(self.GetScriptContext(), self.Read());
    return made ? made->GetJSObject() : nullptr;
}

}  // namespace

MatrixScriptObject* MatrixScriptObject::NewViewing(ScriptContext& context, RefHolder<View> view)
{
    auto* made = dynamic_cast<MatrixScriptObject*>(NewObject(context, nullptr));
    if (made)
        made->SetMatrix(std::move(view));
    return made;
}

MatrixScriptObject* MatrixScriptObject::NewCopy(ScriptContext& context, const Matrix4x4& value)
{
    auto* made = dynamic_cast<MatrixScriptObject*>(NewObject(context, nullptr));
    if (made)
        made->Write(value);
    return made;
}

BaseScriptObject* MatrixScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                             const JS::HandleValueArray&)
{
    if (!object)
        return nullptr;
    auto* made = new MatrixScriptObject(context, object);
    // The prototype holds no matrix.
    if (tag != 1)
        made->own_ = new Matrix4x4();
    return made;
}

void MatrixScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    const auto getter = static_cast<ScriptPropertyDescriptor::NumberGetter>(&MatrixScriptObject::GetElement);
    const auto setter = static_cast<ScriptPropertyDescriptor::NumberSetter>(&MatrixScriptObject::SetElement);
    for (int8_t id = 1; id <= 16; ++id) {
        const int row = (id - 1) / 4 + 1;
        const int column = (id - 1) % 4 + 1;
        const std::u16string name = {u'_', static_cast<char16_t>(u'0' + row), static_cast<char16_t>(u'0' + column)};
        properties[id] = Make(name.c_str(), ScriptValueType::Number, kHidden, getter, setter);
    }
}

void MatrixScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"isIdentity", &ValueScriptMethod<&IsIdentity>, 0});
    methods.push_back({"scale", &ValueScriptMethod<&Scale>, 3});
    methods.push_back({"identity", &ValueScriptMethod<&Identity>, 0});
    methods.push_back({"translate", &ValueScriptMethod<&Translate>, 3});
    methods.push_back({"rotate", &ValueScriptMethod<&Rotate>, 3});
    methods.push_back({"multiply", &ValueScriptMethod<&Multiply>, 1});
    methods.push_back({"transpose", &ValueScriptMethod<&Transpose>, 0});
    methods.push_back({"invert", &ValueScriptMethod<&Invert>, 0});
    methods.push_back({"copy", &ValueScriptMethod<&Copy>, 0});
}

void MatrixScriptObject::SetMatrix(RefHolder<View> view) { view_ = std::move(view); }

Matrix4x4 MatrixScriptObject::Read() const
{
    if (view_) {
        Matrix4x4 value;
        if (!view_->Read(value))
            ThrowQVException(kModule, __LINE__, kScriptObjectError);
        return value;
    }
    if (!own_.Get())
        ThrowQVException(kModule, __LINE__, kScriptObjectError);
    return *own_.Get();
}

void MatrixScriptObject::Write(const Matrix4x4& value)
{
    if (view_) {
        if (!view_->Write(value))
            ThrowQVException(kModule, __LINE__, kScriptObjectError);
        return;
    }
    if (!own_.Get())
        ThrowQVException(kModule, __LINE__, kScriptObjectError);
    *own_.Get() = value;
}

float MatrixScriptObject::GetElement(int8_t tinyId)
{
    if (tinyId < 1 || tinyId > 16)
        ThrowQVException(kModule, __LINE__, kScriptObjectError);
    return Read().Get((tinyId - 1) / 4, (tinyId - 1) % 4);
}

void MatrixScriptObject::SetElement(float value, int8_t tinyId)
{
    if (tinyId < 1 || tinyId > 16)
        ThrowQVException(kModule, __LINE__, kScriptObjectError);
    Change(*this, [&](Matrix4x4& m) { m.At((tinyId - 1) / 4, (tinyId - 1) % 4) = value; });
}
