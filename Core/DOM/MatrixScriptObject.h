#pragma once
// "Matrix": a 4 x 4 row-major float matrix scripts compute with (row
// vectors: the translation sits in the fourth row). It works on a matrix of
// its own, or on a view of a matrix owned elsewhere (a node's transform)
// that SetMatrix gives it. It never keeps an address into the owner: every
// access reads and writes through the view, and once the owner has detached
// the view every access is a script error.
#include "Common/Code/QVSharedPtr.h"
#include "Core/DOM/ScriptValueView.h"
#include "Core/DOM/ValueScriptObjectImpl.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/Utility/Matrix4x4.h"

class MatrixScriptObject final : public ValueScriptObjectImpl<MatrixScriptObject> {
public:
    static constexpr const char* kScriptName = "Matrix";
    static constexpr int32_t kClassId = 5;
    static constexpr bool kConstructible = true;
    using View = ScriptValueView<Matrix4x4>;

    MatrixScriptObject(JSContext* context, JSObject* object) : ValueScriptObjectImpl(context, object) {}

    // A new object of the class on the context's world working on the view,
    // or on its own copy of the matrix; null when the class is not published
    // there. Not rooted: the caller roots it to keep it.
    static MatrixScriptObject* NewViewing(ScriptContext& context, RefHolder<View> view);
    static MatrixScriptObject* NewCopy(ScriptContext& context, const Matrix4x4& value);

    // new Matrix(...) ignores its arguments: the identity.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    // Works on the view from now on; null goes back to the own matrix.
    void SetMatrix(RefHolder<View> view);
    const RefHolder<View>& GetView() const noexcept { return view_; }
    // Whether there is a matrix to work on (the prototype has none).
    bool HasValue() const noexcept { return static_cast<bool>(view_) || own_.Get() != nullptr; }
    // The matrix worked on; both raise 0x80043C8C once a viewed matrix's
    // owner has gone (or, writing, when the view is read-only).
    Matrix4x4 Read() const;
    void Write(const Matrix4x4& value);

private:
    float GetElement(int8_t tinyId);
    void SetElement(float value, int8_t tinyId);

    QVSharedPtr<Matrix4x4> own_;
    RefHolder<View> view_;
};
