/*
 * Checks the script objects that stand for colours, vectors, rotations and matrices kept in C++.
 * An object can be bound to a shared value that both sides change, hold a copy, or view a value
 * through reader and writer callbacks. The cases publish such objects as script globals, run
 * script against them and compare the outcome with the C++ value. A view's callbacks hold counted
 * references to the owner until the view is detached; from then on touching it from script gives
 * the general error.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Node.h"
#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/MatrixScriptObject.h"
#include "Core/DOM/ReadOnlyVectorScriptObject.h"
#include "Core/DOM/RotationScriptObject.h"
#include "Core/DOM/VectorScriptObject.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/Core/DOM/ValueScriptTest.h"
#include "tests/support/TestComponents.h"

namespace {

// What owns a viewed value: counted, like a component.
class ValueOwner : public RefCounted {
public:
    Vector3 corner{1.0f, 2.0f, 3.0f};
    Matrix4x4 transform;
};

class ValueBindingsTest : public ValueScriptTest {
protected:
    MainScriptContext& Context() { return *world.GetScriptEngine()->GetMainContext(); }
    // Keeps the object for the test and lets scripts reach it by the name.
    template <typename Object>
    Object* Publish(Object* object, const char* name)
    {
        // A non-fatal check with an if, since the fatal assertions of GoogleTest only work in
        // functions returning void. Callers that use the pointer assert it themselves.
        EXPECT_NE(object, nullptr) << name;
        if (object) {
            // One root goes with one entry in kept_, and TearDown removes one for each entry, so
            // the two must stay paired.
            object->AddRoot();
            kept_.push_back(object);
            world.GetScriptEngine()->GetGlobalObject()->PublishAsProperty(*object, name);
        }
        return object;
    }
    void TearDown() override
    {
        // The roots are removed before the base fixture's TearDown, and the kept pointers are not
        // used after it.
        for (BaseScriptObject* object : kept_)
            object->RemoveRoot();
        ValueScriptTest::TearDown();
    }

    std::vector<BaseScriptObject*> kept_;
};

RefHolder<ReadOnlyVectorScriptObject::View> CornerView(ValueOwner* owner)
{
    // The callback reads the owner's corner anew on each call, so later changes show through. Its
    // captured holder keeps the owner alive, and without a second callback there is no way to
    // write.
    return ReadOnlyVectorScriptObject::View::Make([held = RefHolder<ValueOwner>(owner)](Vector3& out) {
        out = held->corner;
        return true;
    });
}

TEST_F(ValueBindingsTest, BoundObjectsShareTheHoldersValue)
{
    QVSharedPtr<Color> colour(new Color(0.0f, 0.0f, 0.0f, 1.0f));
    QVSharedPtr<Vector3> vector(new Vector3(1.0f, 2.0f, 3.0f));
    QVSharedPtr<EulerRotation> rotation(new EulerRotation());
    Publish(ColorScriptObject::NewBound(Context(), colour), "tint");
    Publish(VectorScriptObject::NewBound(Context(), vector), "offset");
    Publish(RotationScriptObject::NewBound(Context(), rotation), "turn");
    // One count for the local holder and one for the script object.
    EXPECT_EQ(colour.GetCount(), 2);

    // Scripts use 0 to 255 for colour components and C++ uses 0 to 1: r = 255 is stored as 1, and
    // scaling by 0.5 leaves 0.5, alpha included. The rotation takes degrees, so 90 is stored as
    // about 1.5708 radians.
    Run("tint.r = 255; tint.scale(0.5); offset.add(new Vector(1, 1, 1)); turn.y = 90");
    EXPECT_FLOAT_EQ(colour->GetR(), 0.5f);
    EXPECT_FLOAT_EQ(colour->GetA(), 0.5f);
    EXPECT_EQ(*vector, Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_NEAR(rotation->GetYRadians(), 1.5707963, 1e-6);

    // And the other way round: the script sees the holder's changes.
    colour->SetG(1.0f);
    vector->SetZ(-7.0f);
    rotation->SetXRadians(1.0f);
    // The rotation's text is in radians although its properties are in degrees, so the y set to 90
    // prints as 1.570796.
    EXPECT_EQ(Value("[tint.g, offset.z, turn.toString()].join()"), "255,-7,1.000000 1.570796 0.000000");
}

TEST_F(ValueBindingsTest, RebindingLetsTheOldValueGo)
{
    QVSharedPtr<Vector3> first(new Vector3(1.0f, 0.0f, 0.0f));
    QVSharedPtr<Vector3> second(new Vector3(2.0f, 0.0f, 0.0f));
    VectorScriptObject* object = Publish(VectorScriptObject::NewBound(Context(), first), "v");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Value("v.x"), "1");
    object->SetValue(second);
    // Rebinding must drop the script object's share of the old value, leaving only the local
    // holder.
    EXPECT_EQ(first.GetCount(), 1);
    EXPECT_EQ(object->GetValue(), second);
    // The write has to land in the new value; the first one keeps its 1.
    EXPECT_EQ(Value("v.x = 5; v.x"), "5");
    EXPECT_FLOAT_EQ(second->X(), 5.0f);
    EXPECT_FLOAT_EQ(first->X(), 1.0f);
    // Bound to nothing it has no value, like the prototype.
    object->SetValue(QVSharedPtr<Vector3>());
    // An unbound object does not raise an error: the property and the method both give undefined,
    // and the two texts are joined.
    EXPECT_EQ(Value("String(v.x) + String(v.length())"), "undefinedundefined");
}

TEST_F(ValueBindingsTest, CopiesAndScriptObjectsAreFoundFromTheirJSObjects)
{
    ColorScriptObject* colour = Publish(ColorScriptObject::NewCopy(Context(), Color(1.0f, 0.0f, 0.0f, 1.0f)), "c");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(ColorScriptObject::Of(colour->GetJSObject()), colour);
    // The lookup checks the class, so a colour's JS object gives null when asked for as a vector.
    EXPECT_EQ(VectorScriptObject::Of(colour->GetJSObject()), nullptr);
    EXPECT_EQ(Value("c.r = 0; c.r"), "0");
    EXPECT_EQ(colour->Value().GetR(), 0.0f);
}

TEST_F(ValueBindingsTest, ReadOnlyVectorsShowTheOwnersValueAndRefuseChange)
{
    RefHolder<ValueOwner> owner(new ValueOwner);
    Publish(ReadOnlyVectorScriptObject::NewViewing(Context(), CornerView(owner.Get())), "corner");
    Publish(ReadOnlyVectorScriptObject::NewCopy(Context(), Vector3(4.0f, 5.0f, 6.0f)), "snapshot");
    // The rows run in order in one world. Assigning to corner.x is ignored without an error, and
    // copy gives an ordinary Vector that can be written. Extra arguments are accepted by copy but
    // are a count error for toString.
    const TextCase cases[] = {
        {"[corner.x, corner.y, corner.z].join()", "1,2,3"},
        {"corner.x = 9; corner.x", "1"},
        {"corner.toString()", "1.000000 2.000000 3.000000"},
        {"var w = corner.copy(1, 2); w.x = 7; [w.x, corner.x, w instanceof Vector].join()", "7,1,true"},
        {"snapshot.toString()", "4.000000 5.000000 6.000000"},
        {"corner.toString(1)", kCountError.c_str()},
        // A read-only vector is no vector argument.
        {"new Vector().add(corner)", kTypeError.c_str()},
        {"typeof ReadOnlyVector", "object"},
        {"String(ReadOnlyVector.x)", "undefined"},
        {"String(ReadOnlyVector.toString())", "undefined"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(Value("new ReadOnlyVector()").rfind("error: ", 0), 0u);
    // Changed after publishing, to show that the view reads the owner each time and keeps no
    // snapshot.
    owner->corner = Vector3(-1.0f, 0.5f, 8.0f);
    EXPECT_EQ(Value("corner.toString()"), "-1.000000 0.500000 8.000000");
}

TEST_F(ValueBindingsTest, ViewedValuesOfAGoneOwnerAreScriptErrors)
{
    // The plain pointer serves to inspect the owner and holds no count; it must not be used once
    // the last reference is released below.
    auto* owner = new ValueOwner;
    RefHolder<ValueOwner> held(owner);
    RefHolder<ReadOnlyVectorScriptObject::View> cornerView(CornerView(owner));
    RefHolder<MatrixScriptObject::View> matrixView = MatrixScriptObject::View::Make(
        [keep = RefHolder<ValueOwner>(owner)](Matrix4x4& out) {
            out = keep->transform;
            return true;
        },
        [keep = RefHolder<ValueOwner>(owner)](const Matrix4x4& in) {
            keep->transform = in;
            return true;
        });
    Publish(ReadOnlyVectorScriptObject::NewViewing(Context(), cornerView), "corner");
    Publish(MatrixScriptObject::NewViewing(Context(), matrixView), "transform");
    ASSERT_EQ(Value("var keptCorner = corner; var keptTransform = transform; transform.translate(1, 2, 3); "
                    "corner.x + transform._43"),
              "4");
    // Indexes start at 0, so row 3, column 2 is the script's _43. The count below is 4: held, one
    // capture in the corner view, and one each in the matrix view's reader and writer.
    EXPECT_FLOAT_EQ(owner->transform.Get(3, 2), 3.0f);
    // The views hold the owner while they show it.
    EXPECT_EQ(owner->GetRefCount(), 4);

    // The owner goes: it detaches its views, and nothing holds it any more.
    cornerView->Detach();
    matrixView->Detach();
    // Detaching dropped the three captured references, so this release is the last and returns 0.
    EXPECT_EQ(held.Release(), 0);

    // The touches cover reads, a write, methods, copies and use as an argument of another object,
    // since each of these has to fetch the viewed value.
    const char* const touches[] = {
        "keptCorner.x", "keptCorner.toString()", "keptCorner.copy()", "keptTransform._11",
        "keptTransform._11 = 2", "keptTransform.scale(1, 2, 3)", "keptTransform.isIdentity()",
        "keptTransform.copy()", "new Vector().transform(keptTransform)", "new Matrix().multiply(keptTransform)",
    };
    for (const char* touch : touches)
        EXPECT_EQ(Value(touch), kGeneralError) << touch;
    // The script variables still refer to the objects, so they must survive a collection and go on
    // reporting the error.
    world.GetScriptEngine()->GetMainContext()->CollectGarbage();
    EXPECT_EQ(Value("keptCorner.y"), kGeneralError);
}

TEST_F(ValueBindingsTest, AMatrixViewsANodesTransformThroughACountedReference)
{
    CAsset* made = nullptr;
    CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, kTypeGroup, &made);
    // The cast gives null for a null pointer as well as for another type, so the one assertion
    // below covers both failures.
    auto* node = dynamic_cast<CNode*>(made);
    ASSERT_NE(node, nullptr);
    RefHolder<CNode> component(node);
    // Returns the node's own matrix by reference, so assigning to the result changes the node.
    auto transformOf = [](CNode& n) -> Matrix4x4& {
        Matrix4x4* transform = nullptr;
        n.GetLocalTransform(transform);
        return *transform;
    };
    RefHolder<MatrixScriptObject::View> view = MatrixScriptObject::View::Make(
        [held = component, transformOf](Matrix4x4& out) {
            out = transformOf(*held.Get());
            return true;
        },
        [held = component, transformOf](const Matrix4x4& in) {
            transformOf(*held.Get()) = in;
            return true;
        });
    Publish(MatrixScriptObject::NewViewing(Context(), view), "nodeTransform");
    // Made with a reader only, over the same node, to show that it follows changes made through
    // the other view.
    RefHolder<MatrixScriptObject::View> readOnly = MatrixScriptObject::View::Make([held = component,
                                                                                   transformOf](Matrix4x4& out) {
        out = transformOf(*held.Get());
        return true;
    });
    Publish(MatrixScriptObject::NewViewing(Context(), readOnly), "seen");

    Run("nodeTransform.translate(1, 2, 3); nodeTransform.scale(2, 2, 2)");
    // The scale also applies to the earlier translation: (1, 2, 3) becomes (2, 4, 6), so the x
    // offset in row 3 is 2.
    EXPECT_FLOAT_EQ(node->GetLocalMatrix().Get(3, 0), 2.0f);
    EXPECT_FLOAT_EQ(node->GetLocalMatrix().Get(0, 0), 2.0f);
    EXPECT_EQ(Value("[seen._41, seen._42, seen._43].join()"), "2,4,6");
    // A copy is a matrix of its own.
    EXPECT_EQ(Value("var own = nodeTransform.copy(); own.identity(); nodeTransform._11"), "2");
    // A view without a writer refuses changes.
    EXPECT_EQ(Value("seen.identity()"), kGeneralError);
    EXPECT_EQ(Value("seen._11 = 1"), kGeneralError);
    // The refused identity and write must not have reached the node, whose scale of 2 remains.
    EXPECT_FLOAT_EQ(node->GetLocalMatrix().Get(0, 0), 2.0f);

    // The node goes: the views let go of it and it is deleted.
    view->Detach();
    readOnly->Detach();
    // Returns 0 only if both views have let go of their captured holders; a reference left in a
    // callback would keep the node alive.
    EXPECT_EQ(component.Release(), 0);
    EXPECT_EQ(Value("nodeTransform._41"), kGeneralError);
    // The copy has storage of its own, so it still reads as identity after the node has gone.
    EXPECT_EQ(Value("[own._11, own.isIdentity()].join()"), "1,true");
}

}  // namespace
