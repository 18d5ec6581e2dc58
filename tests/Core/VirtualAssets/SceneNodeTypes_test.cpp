/*
 * Checks the attribute tables, defaults, change notices and copying of seven publishable types.
 * The expected attributes sit in one list, TypeCases(), which many of the tests loop over, while
 * Make() builds a data object and its table from a type code. Tests then read and write the object
 * through accessors that the table binds to whichever object the lookup names, so one table can
 * serve several objects, but a later lookup may rebind an accessor already in hand. Tests of
 * setters attach a RecordingObserver to a fresh object and count the calls that reach it.
 */
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/BehaviorPublishable.h"
#include "Core/VirtualAssets/CameraPublishable.h"
#include "Core/VirtualAssets/GroupPublishable.h"
#include "Core/VirtualAssets/LayerPublishable.h"
#include "Core/VirtualAssets/LightPublishable.h"
#include "Core/VirtualAssets/MaterialPublishable.h"
#include "Core/VirtualAssets/ModelPublishable.h"
#include "tests/support/AttributeTableChecks.h"
#include "tests/support/RecordingObserver.h"

#include "tests/support/ValueHolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace holders;

// What one type's table should hold. The count includes inherited attributes while rows lists only
// those the type adds, so the two differ by a fixed amount: 14 for node types (Camera 25 against
// 11 rows, Group 15 against 1) and 9 for the others (Behavior 9 against 0, Material 22 against
// 13). An attribute added to a type needs both a new row and a higher count.
struct TypeCase {
    const char* type;
    uint32_t code;
    bool isNode;
    int32_t count;
    std::vector<ExpectedAttribute> rows;
    // The registered Opacity setter tells nobody, which the shared check
    // expects of no attribute.
};

const std::vector<TypeCase>& TypeCases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The ids run from 61 to 106 without gap or overlap, though the types are not listed in
    // id order: camera 61-71, group 72, layer 73-82, light 83-92, model 93, material 94-106. Only
    // the Opacity rows set a fourth value, because their setter notifies no observer.
    static const std::vector<TypeCase> cases = {
        {"Behavior", kTypeBehavior, false, 9, {}},
        {"Camera",
         kTypeCamera,
         true,
         25,
         {{61, "LookAtPoint", kAttributeVector},
          {62, "LookAtLock", kAttributeBool},
          {63, "FOV", kAttributeFloat},
          {64, "FogNear", kAttributeFloat},
          {65, "FogFar", kAttributeFloat},
          {66, "FogColor", kAttributeColor},
          {67, "FogEnable", kAttributeBool},
          {68, "FogMode", kAttributeLong},
          {69, "ClipNear", kAttributeFloat},
          {70, "ClipFar", kAttributeFloat},
          {71, "Orthographic", kAttributeBool}}},
        {"Light",
         kTypeLight,
         true,
         24,
         {{83, "Source", kAttributeLong},
          {84, "Diffuse", kAttributeColor},
          {85, "Specular", kAttributeColor},
          {86, "Ambient", kAttributeColor},
          {87, "Range", kAttributeFloat},
          {88, "Brightness", kAttributeFloat},
          {89, "InnerConeAngle", kAttributeFloat},
          {90, "OuterConeAngle", kAttributeFloat},
          {91, "LinearFade", kAttributeFloat},
          {92, "ExpFade", kAttributeFloat}}},
        {"Group", kTypeGroup, true, 15, {{72, "Opacity", kAttributeFloat, true}}},
        {"Layer",
         kTypeLayer,
         true,
         24,
         {{73, "x", kAttributeFloat},
          {74, "y", kAttributeFloat},
          {75, "PivotX", kAttributeFloat},
          {76, "PivotY", kAttributeFloat},
          {77, "Width", kAttributeFloat},
          {78, "Height", kAttributeFloat},
          {79, "Border", kAttributeBool},
          {80, "Opacity", kAttributeFloat, true},
          {81, "Color", kAttributeColor},
          {82, "Transparent", kAttributeBool}}},
        {"Model", kTypeModel, true, 15, {{93, "Opacity", kAttributeFloat, true}}},
        {"Material",
         kTypeMaterial,
         false,
         22,
         {{94, "Diffuse", kAttributeColor},
          {95, "Specular", kAttributeColor},
          {96, "Ambient", kAttributeColor},
          {97, "EmissivePower", kAttributeFloat},
          {98, "SpecularEnable", kAttributeBool},
          {99, "SpecularPower", kAttributeFloat},
          {100, "Opacity", kAttributeFloat, true},
          {101, "BlendMode", kAttributeLong},
          {102, "Culling", kAttributeLong},
          {103, "FillMode", kAttributeLong},
          {104, "SubsetIndex", kAttributeLong},
          {105, "ZBufferWrite", kAttributeLong},
          {106, "ShadeType", kAttributeLong}}},
    };
    return cases;
}

// A data object and its table, both from the registries.
struct Made {
    // Declared before the table, so the table is destroyed first, while the object its accessors
    // were bound to still exists.
    std::unique_ptr<Publishable> data;
    std::unique_ptr<AttributeTable> table;
};

Made Make(uint32_t code)
{
    // The registries hand back raw pointers, and the unique_ptrs take ownership of them here.
    Made made{std::unique_ptr<Publishable>(PublishableCreatorRegistry::Create(code)),
              std::unique_ptr<AttributeTable>(AttributeTableRegistry::Create(code))};
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed creation is only
    // recorded here. Callers therefore assert on made.table themselves before using it.
    EXPECT_TRUE(made.data && made.table) << std::hex << code;
    return made;
}

// Reads one attribute by id through the table. A failed read is recorded and the
// default-constructed value is returned, so the caller's comparison still runs.
DataValueRef Read(AttributeTable& table, Publishable* data, int32_t id)
{
    DataValueRef value;
    EXPECT_TRUE(GetAttributeValue(table, data, id, value)) << id;
    return value;
}


TEST(SceneNodeTypes, TablesAnswerEveryAttributeByIdNameAndPosition)
{
    for (const TypeCase& type : TypeCases()) {
        SCOPED_TRACE(type.type);
        // The rows are checked by the shared helper. The count below then catches an attribute
        // that is registered but missing from the rows.
        ExpectTypeAttributes(type.code, type.isNode, type.rows);
        Made made = Make(type.code);
        ASSERT_TRUE(made.table);
        EXPECT_EQ(made.table->GetCount(), type.count);
    }
}

TEST(SceneNodeTypes, BehaviorFindsNothingBeyondTheAssetAttributes)
{
    Made made = Make(kTypeBehavior);
    ASSERT_TRUE(made.table);
    // Samples ids that belong to other types, such as 61 (Camera's first) and 72 (Group's
    // Opacity), as well as 0 and 107, the id just past Material's last.
    for (int32_t id : {0, 21, 31, 32, 36, 61, 72, 107})
        EXPECT_EQ(made.table->FindById(made.data.get(), id), nullptr) << id;
    EXPECT_EQ(made.table->FindByName(made.data.get(), "position"), nullptr);
    EXPECT_NE(made.table->FindByName(made.data.get(), "priority"), nullptr);
}

// One attribute id and the value a newly created object should return for it.
struct DefaultRow {
    int32_t id;
    DataValueRef value;
};

TEST(SceneNodeTypes, NewDataObjectsHoldTheirDefaults)
{
    // Ids 32 and 34 are inherited by node types and are listed where the starting value matters: a
    // camera starts at z = -600, while a light, group or model starts at the origin. Opacity
    // defaults are percentages, so 100 stands beside a fraction of 1.
    const std::vector<std::pair<uint32_t, std::vector<DefaultRow>>> cases = {
        {kTypeCamera,
         {{32, Vector(0, 0, -600)}, {34, Vector(1, 1, 1)},       {61, Vector(0, 0, 0)},  {62, Bool(false)},   {63, Float(60)},
          {64, Float(0)},          {65, Float(5000)},          {66, Colour(0, 0, 0, 1)}, {67, Bool(false)}, {68, Long(1)},
          {69, Float(10)},         {70, Float(5000)},          {71, Bool(false)}}},
        {kTypeLight,
         {{32, Vector(0, 0, 0)},
          {83, Long(0)},
          {84, Colour(1, 1, 1, 1)},
          {85, Colour(1, 1, 1, 1)},
          {86, Colour(0, 0, 0, 1)},
          {87, Float(1000)},
          {88, Float(100)},
          {89, Float(90)},
          {90, Float(180)},
          {91, Float(0)},
          {92, Float(0)}}},
        {kTypeGroup, {{32, Vector(0, 0, 0)}, {72, Float(100)}}},
        {kTypeLayer,
         {{73, Float(0)},
          {74, Float(0)},
          {75, Float(0)},
          {76, Float(0)},
          {77, Float(100)},
          {78, Float(100)},
          {79, Bool(false)},
          {80, Float(100)},
          {81, Colour(0, 0, 0, 1)},
          {82, Bool(false)}}},
        {kTypeModel, {{32, Vector(0, 0, 0)}, {93, Float(100)}}},
        {kTypeMaterial,
         {{94, Colour(0.88f, 0.88f, 0.88f, 1)},
          {95, Colour(0.25f, 0.25f, 0.25f, 1)},
          {96, Colour(0.5f, 0.5f, 0.5f, 1)},
          {97, Float(0)},
          {98, Bool(false)},
          {99, Float(100)},
          {100, Float(100)},
          {101, Long(0)},
          {102, Long(2)},
          {103, Long(0)},
          {104, Long(0)},
          {105, Long(2)},
          {106, Long(1)}}},
    };
    for (const auto& [code, rows] : cases) {
        SCOPED_TRACE(std::to_string(code));
        Made made = Make(code);
        ASSERT_TRUE(made.table);
        for (const DefaultRow& row : rows)
            EXPECT_TRUE(Read(*made.table, made.data.get(), row.id).Equals(row.value)) << "id " << row.id;
    }
}

// Every colour and vector attribute of every type.
std::vector<std::pair<uint32_t, int32_t>> SharedAttributes()
{
    // Pairs each type code with an attribute id. Only the types' own rows are searched, so
    // inherited vectors such as id 32 do not appear. Camera, for example, yields 61 and 66, and
    // Group yields nothing.
    std::vector<std::pair<uint32_t, int32_t>> found;
    for (const TypeCase& type : TypeCases())
        for (const ExpectedAttribute& row : type.rows)
            if (row.valueType == kAttributeColor || row.valueType == kAttributeVector)
                found.emplace_back(type.code, row.id);
    return found;
}

// Colours and vectors are held through shared handles, and their setters compare which object is
// held, not its components. Setting the held object again is silent even if its contents have
// changed, an empty handle is ignored, and a different object with equal contents counts as a
// change.
TEST(SceneNodeTypes, SharedValuesAreOwnObjectsAndSettersCompareIdentity)
{
    for (const auto& [code, id] : SharedAttributes()) {
        SCOPED_TRACE("type " + std::to_string(code) + " id " + std::to_string(id));
        Made made = Make(code);
        ASSERT_TRUE(made.table);
        AttributeAccessor* accessor = made.table->FindById(made.data.get(), id);
        ASSERT_TRUE(accessor);
        RecordingObserver observer;
        made.data->SetObserver(&observer);

        // GetColor returns null for an accessor of another kind. SharedAttributes lists only
        // colours and vectors, so the other branch can insist on a vector.
        if (auto* color = accessor->GetColor()) {
            SharedColor held = color->Get();
            ASSERT_FALSE(held.IsEmpty());
            EXPECT_EQ(held->GetScale(), 255.0f);
            // Changed in place, then set again: the same object, nobody told.
            held->SetR(0.75f);
            color->Set(held);
            EXPECT_TRUE(observer.calls.empty());
            // An empty handle must leave the held object in place. It must not notify either,
            // since the count checked further down is exactly one.
            color->Set(SharedColor());
            EXPECT_EQ(color->Get().Get(), held.Get());
            // Copies the components into a new object, so the contents match and only the identity
            // differs.
            const SharedColor equal(new Color(*held));
            color->Set(equal);
            // Asserted rather than expected, because the next line indexes the first call.
            ASSERT_EQ(observer.calls.size(), 1u);
            EXPECT_EQ(observer.calls[0].id, id);
            EXPECT_EQ(color->Get().Get(), equal.Get());
        } else {
            auto* vector = accessor->GetVector();
            ASSERT_TRUE(vector);
            SharedVector held = vector->Get();
            ASSERT_FALSE(held.IsEmpty());
            // The same steps as for colours: an in-place edit followed by setting the same object
            // stays silent, an empty handle is ignored, and an equal copy is reported once.
            held->SetX(3.0f);
            vector->Set(held);
            EXPECT_TRUE(observer.calls.empty());
            vector->Set(SharedVector());
            EXPECT_EQ(vector->Get().Get(), held.Get());
            const SharedVector equal(new Vector3(*held));
            vector->Set(equal);
            ASSERT_EQ(observer.calls.size(), 1u);
            EXPECT_EQ(observer.calls[0].id, id);
            EXPECT_EQ(vector->Get().Get(), equal.Get());
        }
    }
}

// Two attributes of one object sharing a colour, vector or rotation would change together on an
// in-place edit. This test walks the whole table by position, so it covers inherited attributes
// too.
TEST(SceneNodeTypes, SharedValuesOfOneObjectAreDistinct)
{
    for (const TypeCase& type : TypeCases()) {
        SCOPED_TRACE(type.type);
        Made made = Make(type.code);
        ASSERT_TRUE(made.table);
        // Untyped addresses let colours, vectors and rotations be compared in one list. They are
        // only compared, never dereferenced.
        std::vector<const void*> objects;
        for (int32_t index = 0; index < made.table->GetCount(); ++index) {
            int32_t id = 0;
            AttributeAccessor* accessor = made.table->GetByIndex(made.data.get(), index, id);
            if (auto* color = accessor->GetColor())
                objects.push_back(color->Get().Get());
            else if (auto* vector = accessor->GetVector())
                objects.push_back(vector->Get().Get());
            else if (auto* rotation = accessor->GetRotation())
                objects.push_back(rotation->Get().Get());
        }
        // Starting b at a + 1 compares each pair once and never an object with itself.
        for (size_t a = 0; a < objects.size(); ++a)
            for (size_t b = a + 1; b < objects.size(); ++b)
                EXPECT_NE(objects[a], objects[b]);
    }
}

// Gives every attribute of the data object a value other than its default.
void ChangeEveryAttribute(AttributeTable& table, Publishable* data)
{
    for (int32_t index = 0; index < table.GetCount(); ++index) {
        int32_t id = 0;
        AttributeAccessor* accessor = table.GetByIndex(data, index, id);
        DataValueRef value;
        // Reads the current value first, because the float, long and bool cases compute the new
        // one from it.
        accessor->GetValue(value);
        switch (accessor->GetTypeCode()) {
        // Mixing in the id separates attributes that start out alike: Layer's x and y are both 0
        // and become 73 and 74. Camera's FOV goes from 60 to 60 * 0.5 + 63 = 93.
        case kAttributeFloat: value.SetFloat(value.AsFloat() * 0.5f + static_cast<float>(id)); break;
        case kAttributeLong: value.SetLong(value.AsLong() + id); break;
        case kAttributeBool: value.SetBool(!value.AsBool()); break;
        case kAttributeString: value.SetString(WideString(u"changed")); break;
        case kAttributeGuid: value.SetGuid(Guid(7, 8, 9, static_cast<uint32_t>(id))); break;
        case kAttributeColor: value.SetColor(Color(0.1f, 0.2f, 0.3f, 0.4f)); break;
        // The id goes into z, so two vectors of one object differ and a copy into the wrong field
        // shows up.
        case kAttributeVector: value.SetVector(Vector3(1.0f, 2.0f, static_cast<float>(id))); break;
        case kAttributeRotation: value.SetRotation(EulerRotation(0.1f, 0.2f, 0.3f)); break;
        }
        accessor->SetValue(value);
    }
}

// Compares two objects of the same type through a single table. GetByIndex is called only to learn
// the id at each position; the values are then fetched by id, one object after the other.
void ExpectSameValues(AttributeTable& table, Publishable* expected, Publishable* actual)
{
    for (int32_t index = 0; index < table.GetCount(); ++index) {
        int32_t id = 0;
        table.GetByIndex(expected, index, id);
        EXPECT_TRUE(Read(table, expected, id).Equals(Read(table, actual, id))) << "id " << id;
    }
}

// Covers both ways of copying: Clone, which makes a new object, and Assign, which overwrites an
// existing one. The values must match afterwards, while the colour objects behind them must not be
// shared.
TEST(SceneNodeTypes, CloneAndAssignCarryEveryValueIntoOwnObjects)
{
    for (const TypeCase& type : TypeCases()) {
        SCOPED_TRACE(type.type);
        Made source = Make(type.code);
        ASSERT_TRUE(source.table);
        ChangeEveryAttribute(*source.table, source.data.get());

        std::unique_ptr<Publishable> clone(source.data->Clone());
        EXPECT_EQ(clone->GetTypeCode(), type.code);
        // The source's table reads the clone as well, since a table is not tied to the object it
        // was created beside.
        ExpectSameValues(*source.table, source.data.get(), clone.get());

        Made target = Make(type.code);
        RecordingObserver observer;
        // Attached before Assign to show that assigning replaces the values without notifying the
        // observer.
        target.data->SetObserver(&observer);
        target.data->Assign(*source.data);
        EXPECT_TRUE(observer.calls.empty());
        ExpectSameValues(*source.table, source.data.get(), target.data.get());

        for (const ExpectedAttribute& row : type.rows) {
            // One accessor serves both: take each object before rebinding it.
            SharedColor mine, theirs;
            // GetColor fails for rows that are not colours, which skips them, so this identity
            // check covers colours only.
            if (target.table->GetColor(row.id, target.data.get(), mine) &&
                source.table->GetColor(row.id, source.data.get(), theirs)) {
                EXPECT_NE(mine.Get(), theirs.Get());
            }
        }
    }
}

// The four types with an opacity percent and a fraction beside it.
struct OpacityCase {
    uint32_t code;
    int32_t opacityId;
    // Returns a reference to the field itself, so a test can overwrite the fraction without going
    // through a setter.
    std::function<float&(Publishable&)> fraction;
    // Goes through the data class's setter, which does notify the observer.
    std::function<void(Publishable&, float)> setFraction;
};

// Wraps one data class so that a single loop can handle all four through Publishable. The code
// must belong to Data: the dynamic_cast to a reference throws std::bad_cast on a mismatch.
template <typename Data>
OpacityCase OpacityOf(uint32_t code, int32_t id)
{
    // The explicit float& return type is needed, as a lambda would otherwise return a copy of the
    // fraction.
    return {code, id, [](Publishable& p) -> float& { return dynamic_cast<Data&>(p).GetOpacityFraction(); },
            [](Publishable& p, float f) { dynamic_cast<Data&>(p).SetOpacityFraction(f); }};
}

std::vector<OpacityCase> OpacityCases()
{
    return {OpacityOf<GroupPublishable>(kTypeGroup, 72), OpacityOf<LayerPublishable>(kTypeLayer, 80),
            OpacityOf<ModelPublishable>(kTypeModel, 93), OpacityOf<MaterialPublishable>(kTypeMaterial, 100)};
}

// Setting the percentage through the table also updates the fraction, and neither write reaches
// the observer.
TEST(SceneNodeTypes, OpacityPercentWritesBothFieldsSilently)
{
    for (const OpacityCase& type : OpacityCases()) {
        SCOPED_TRACE(type.opacityId);
        Made made = Make(type.code);
        ASSERT_TRUE(made.table);
        Publishable& data = *made.data;
        EXPECT_EQ(type.fraction(data), 1.0f);
        RecordingObserver observer;
        data.SetObserver(&observer);

        ASSERT_TRUE(made.table->SetFloat(type.opacityId, &data, 40.0f));
        float percent = 0;
        ASSERT_TRUE(made.table->GetFloat(type.opacityId, &data, percent));
        EXPECT_EQ(percent, 40.0f);
        // The expected value is computed in double and then narrowed, because the comparison is
        // exact and a product computed in float could differ in the last bit.
        EXPECT_EQ(type.fraction(data), static_cast<float>(40.0 * 0.01));
        // Not compared first: writing the same percent again restores the fraction.
        type.fraction(data) = 0.9f;
        made.table->SetFloat(type.opacityId, &data, 40.0f);
        EXPECT_EQ(type.fraction(data), static_cast<float>(40.0 * 0.01));
        EXPECT_TRUE(observer.calls.empty());
    }
}

// Covers the opposite direction to the percentage setter: setting the fraction notifies the
// observer under the opacity id but leaves the percentage at 100, so the two fields can disagree.
TEST(SceneNodeTypes, OpacityFractionAloneIsReportedUnderTheOpacityId)
{
    for (const OpacityCase& type : OpacityCases()) {
        SCOPED_TRACE(type.opacityId);
        Made made = Make(type.code);
        ASSERT_TRUE(made.table);
        Publishable& data = *made.data;
        RecordingObserver observer;
        data.SetObserver(&observer);

        type.setFraction(data, 0.25f);
        ASSERT_EQ(observer.calls.size(), 1u);
        EXPECT_EQ(observer.calls[0].operation, "Float");
        EXPECT_EQ(observer.calls[0].id, type.opacityId);
        EXPECT_EQ(observer.lastOldFloat, 1.0f);
        EXPECT_EQ(type.fraction(data), 0.25f);
        float percent = 0;
        made.table->GetFloat(type.opacityId, &data, percent);
        EXPECT_EQ(percent, 100.0f);

        // Setting the same fraction again adds no call, so this setter compares first, unlike the
        // percentage setter.
        type.setFraction(data, 0.25f);
        EXPECT_EQ(observer.calls.size(), 1u);

        // The percentage is still 100, so a clone that derived its fraction from it would hold
        // 1.0. Getting 0.25 shows that the fraction is copied as a field of its own.
        std::unique_ptr<Publishable> clone(data.Clone());
        EXPECT_EQ(type.fraction(*clone), 0.25f);
    }
}

TEST(SceneNodeTypes, ObserverIsToldBeforeTheFieldChanges)
{
    // Here same equals the attribute's default and must be silent, changed must be reported once,
    // and old is the value the observer should have recorded.
    struct Case {
        uint32_t code;
        int32_t id;
        DataValueRef same;
        DataValueRef changed;
        DataValueRef old;
    };
    const std::vector<Case> cases = {
        {kTypeCamera, 63, Float(60), Float(45), Float(60)},   {kTypeLight, 83, Long(0), Long(2), Long(0)},
        {kTypeLayer, 73, Float(0), Float(12.5f), Float(0)},   {kTypeMaterial, 102, Long(2), Long(0), Long(2)},
        {kTypeCamera, 68, Long(1), Long(2), Long(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Made made = Make(c.code);
        ASSERT_TRUE(made.table);
        RecordingObserver observer;
        made.data->SetObserver(&observer);
        // Setting an equal value still returns true; only the missing observer call shows that
        // nothing changed.
        ASSERT_TRUE(SetAttributeValue(*made.table, made.data.get(), c.id, c.same));
        EXPECT_TRUE(observer.calls.empty());
        ASSERT_TRUE(SetAttributeValue(*made.table, made.data.get(), c.id, c.changed));
        ASSERT_EQ(observer.calls.size(), 1u);
        EXPECT_EQ(observer.calls[0].id, c.id);
        // The observer keeps old floats and old longs in separate fields. The cases hold only
        // these two kinds, so whatever is not a float is checked as a long.
        if (c.old.GetKind() == c.changed.GetKind() && c.changed.TryGet<kDataKindFloat>())
            EXPECT_EQ(observer.lastOldFloat, c.old.AsFloat());
        else
            EXPECT_EQ(observer.lastOldLong, c.old.AsLong());
        EXPECT_TRUE(Read(*made.table, made.data.get(), c.id).Equals(c.changed));
    }
}

// NaN compares unequal even to itself, so a setter that skips equal values never skips NaN, and
// setting it twice gives two calls.
TEST(SceneNodeTypes, NaNAlwaysCountsAsAChange)
{
    CameraPublishable camera;
    RecordingObserver observer;
    camera.SetObserver(&observer);
    camera.SetFOV(std::nanf(""));
    camera.SetFOV(std::nanf(""));
    EXPECT_EQ(observer.calls.size(), 2u);
}

TEST(SceneNodeTypes, LayerPositionIsFoundByItsLowerCaseNameOnly)
{
    LayerPublishable layer;
    // Only the table is used from here; the lookups below bind its accessors to the local layer
    // instead of made.data.
    Made made = Make(kTypeLayer);
    ASSERT_TRUE(made.table);
    AttributeAccessor* x = made.table->FindByName(&layer, "x");
    ASSERT_TRUE(x);
    x->GetFloat()->Set(33.0f);
    EXPECT_EQ(layer.GetX(), 33.0f);
    EXPECT_EQ(made.table->FindByName(&layer, "X"), nullptr);
    // Comparing pointers shows that lookup by name and by id return the same accessor.
    EXPECT_EQ(made.table->FindByName(&layer, "y"), made.table->FindById(&layer, 74));
}

} // namespace
