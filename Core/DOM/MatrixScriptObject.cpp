/*
 * Gives scripts a 4 x 4 matrix they can query, change in place and copy. Script calls reach the
 * free functions through the method table and elements through tiny ids, and both end in Read and
 * Write, which alone choose between the view and the object's own matrix. Changes go through
 * Change: a whole matrix is read, altered as a local copy and written back. An object with neither
 * source raises a script error on any access, so one of the two has to be set up first.
 */
#include "Core/DOM/MatrixScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/ValueScriptMethod.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Vector3.h"

#include <utility>

namespace {

constexpr const char16_t* kMatrixScriptObjectModule = u"Core\\DOM\\MatrixScriptObject";

// Each step is formed on a copy and written back whole.
template <typename Step>
void Change(MatrixScriptObject& self, Step&& step)
{
    // Read raises before the step runs when there is no matrix to work on, and a step that throws
    // leaves the stored matrix untouched, since Write comes last.
    Matrix4x4 matrix = self.Read();
    step(matrix);
    self.Write(matrix);
}

bool IsIdentity(MatrixScriptObject& self) { return self.Read().IsIdentity(); }
// Replaces the value without reading it first, unlike the steps that go through Change.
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
    // Reads through the view if there is one, so the copy holds the values of this moment and
    // later changes to the viewed matrix do not reach it.
    MatrixScriptObject* made = MatrixScriptObject::NewCopy(self.GetScriptContext(), self.Read());
    return made ? made->GetJSObject() : nullptr;
}

}  // namespace

MatrixScriptObject* MatrixScriptObject::NewViewing(ScriptContext& context, RefHolder<View> view)
{
    return NewSetUp(context, [&](MatrixScriptObject& made) { made.SetMatrix(std::move(view)); });
}

MatrixScriptObject* MatrixScriptObject::NewCopy(ScriptContext& context, const Matrix4x4& value)
{
    // Write needs a matrix already in place, so this relies on the object having its own by the
    // time the setup step runs.
    return NewSetUp(context, [&](MatrixScriptObject& made) { made.Write(value); });
}

BaseScriptObject* MatrixScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                             const JS::HandleValueArray&)
{
    if (!object)
        return nullptr;
    // Tag 1 marks the prototype: it gets an object but no matrix, so reading an element on it
    // raises a script error instead of giving a number.
    auto* made = new MatrixScriptObject(context, object);
    // The prototype holds no matrix.
    if (tag != 1)
        made->own_ = new Matrix4x4();
    return made;
}

void MatrixScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    // Row by row: tiny id 4 x (row - 1) + column.
    RegisterInOrder(properties,
                    {u"_11", u"_12", u"_13", u"_14", u"_21", u"_22", u"_23", u"_24", u"_31", u"_32", u"_33", u"_34",
                     u"_41", u"_42", u"_43", u"_44"},
                    ScriptValueType::Number,
                    static_cast<ScriptPropertyDescriptor::NumberGetter>(&MatrixScriptObject::GetElement),
                    static_cast<ScriptPropertyDescriptor::NumberSetter>(&MatrixScriptObject::SetElement));
}

void MatrixScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    // The last number of an entry is the count of script arguments its function takes, as with the
    // three floats of scale; keep the two in step.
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
    // A view takes precedence over the own matrix, which stays unchanged underneath while the view
    // is set.
    if (view_) {
        Matrix4x4 value;
        if (!view_->Read(value))
            ThrowQVException(kMatrixScriptObjectModule, __LINE__, kScriptObjectError);
        return value;
    }
    if (!own_.Get())
        ThrowQVException(kMatrixScriptObjectModule, __LINE__, kScriptObjectError);
    return *own_.Get();
}

void MatrixScriptObject::Write(const Matrix4x4& value)
{
    if (view_) {
        if (!view_->Write(value))
            ThrowQVException(kMatrixScriptObjectModule, __LINE__, kScriptObjectError);
        return;
    }
    if (!own_.Get())
        ThrowQVException(kMatrixScriptObjectModule, __LINE__, kScriptObjectError);
    *own_.Get() = value;
}

float MatrixScriptObject::GetElement(int8_t tinyId)
{
    // The tiny id is checked before the arithmetic below, which would otherwise give a row or
    // column outside the matrix.
    if (tinyId < 1 || tinyId > 16)
        ThrowQVException(kMatrixScriptObjectModule, __LINE__, kScriptObjectError);
    // Undoes the row by row numbering with zero-based indices: id 7 gives row 6 / 4 = 1 and column
    // 6 % 4 = 2, which is _23.
    return Read().Get((tinyId - 1) / 4, (tinyId - 1) % 4);
}

void MatrixScriptObject::SetElement(float value, int8_t tinyId)
{
    if (tinyId < 1 || tinyId > 16)
        ThrowQVException(kMatrixScriptObjectModule, __LINE__, kScriptObjectError);
    // Setting one element still reads and writes all sixteen, so on a view both the read and the
    // write must succeed.
    Change(*this, [&](Matrix4x4& m) { m.At((tinyId - 1) / 4, (tinyId - 1) % 4) = value; });
}
