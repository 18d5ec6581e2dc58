/*
 * Checks the data objects and attribute tables of the media types. A type code goes to two
 * registries: one creates the object that holds the values, the other the table that finds, reads
 * and writes them by id, name or position. Lists of expected ids, types and defaults drive loops
 * that repeat the same checks for several types. Observers attached to the objects record which
 * changes are announced and with what old value. Scene and text map colours are shared handles, so
 * their tests also compare object identity.
 */
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/AnimationTrackAttributeTable.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/ImageAttributeTable.h"
#include "Core/VirtualAssets/MusicAttributeTable.h"
#include "Core/VirtualAssets/SceneAttributeTable.h"
#include "Core/VirtualAssets/SoundAttributeTable.h"
#include "Core/VirtualAssets/TextMapPublishable.h"
#include "Core/VirtualAssets/VideoAttributeTable.h"
#include "tests/support/AttributeTableChecks.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestPrinters.h"

#include "tests/support/ValueHolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace holders;

// Fifteen attributes, ids 107 to 121. With the nine of the asset level they give the image count
// of 24. Video builds on a copy of this list, so a changed row alters the expectations of both
// types.
const std::vector<ExpectedAttribute> kImageRows = {
    {107, "PositionU", kAttributeFloat},       {108, "PositionV", kAttributeFloat},
    {109, "ScaleU", kAttributeFloat},          {110, "ScaleV", kAttributeFloat},
    {111, "PivotU", kAttributeFloat},          {112, "PivotV", kAttributeFloat},
    {113, "MappingMode", kAttributeLong},      {114, "MaterialMode", kAttributeLong},
    {115, "Visible", kAttributeBool},          {116, "Rotation", kAttributeFloat},
    {117, "TilingModeHorz", kAttributeLong},   {118, "TilingModeVert", kAttributeLong},
    {119, "CompressionType", kAttributeLong},  {120, "CompressionQuality", kAttributeFloat},
    {121, "CompressionSize", kAttributeFloat},
};

// Appends six rows to a copy of the image list, leaving that list as it was: 15 + 6 = 21 rows, or
// 30 with the asset level.
std::vector<ExpectedAttribute> VideoRows()
{
    std::vector<ExpectedAttribute> rows = kImageRows;
    rows.insert(rows.end(), {{122, "Volume", kAttributeFloat},
                             {123, "Loop", kAttributeBool},
                             {124, "Run", kAttributeBool},
                             {125, "Cue", kAttributeFloat},
                             {126, "RemoteSource", kAttributeString},
                             {127, "Connect", kAttributeBool}});
    return rows;
}

// The rows leave out inherited levels while the count includes them, so the two check each other:
// a scene has 3 rows but a count of 12, because the asset level adds 9.
struct TypeCase {
    const char* label;
    uint32_t code;
    // True when the type also has the five attributes of the node level. Among these cases that is
    // sound: 9 + 5 + 8 = 22.
    bool isNode;
    std::vector<ExpectedAttribute> rows; // every attribute above the asset and node levels
    int32_t count;
};

const std::vector<TypeCase>& TypeCases()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for each test that loops over it.
    static const std::vector<TypeCase> cases = {
        {"Image", kTypeImage, false, kImageRows, 24},
        {"Video", kTypeVideo, false, VideoRows(), 30},
        {"Scene",
         kTypeScene,
         false,
         {{37, "backgroundColor", kAttributeColor},
          {38, "RenderPercentage", kAttributeFloat},
          {39, "LoopPresentation", kAttributeBool}},
         12},
        {"AnimationTrack",
         kTypeAnimationTrack,
         false,
         {{40, "StartTime", kAttributeFloat}, {41, "EndTime", kAttributeFloat}, {42, "Property", kAttributeString}},
         12},
        // Registered in another order than their ids; positions still ascend.
        {"Music",
         kTypeMusic,
         false,
         {{43, "Volume", kAttributeFloat},
          {44, "Balance", kAttributeFloat},
          {45, "Polyphonic", kAttributeBool},
          {46, "Loop", kAttributeBool},
          {47, "Run", kAttributeBool},
          {48, "Cue", kAttributeFloat},
          {50, "Connect", kAttributeBool},
          {51, "Preview", kAttributeBool},
          {49, "RemoteSrc", kAttributeString},
          {52, "Duration", kAttributeFloat}},
         19},
        {"Sound",
         kTypeSound,
         true,
         {{53, "Volume", kAttributeFloat},
          {54, "Balance", kAttributeFloat},
          {55, "Type", kAttributeLong},
          {56, "Loop", kAttributeBool},
          {57, "Run", kAttributeBool},
          {58, "Cue", kAttributeFloat},
          {59, "Preview", kAttributeBool},
          {60, "Duration", kAttributeFloat}},
         22},
    };
    return cases;
}


struct ExpectedDefault {
    int32_t id;
    DataValueRef value;
};

// Ten of the fifteen start at zero. The two scales, visibility and the two compression values do
// not, so an object that was merely zeroed fails this list.
const std::vector<ExpectedDefault> kImageDefaults = {
    {107, Float(0.0f)}, {108, Float(0.0f)},  {109, Float(1.0f)},  {110, Float(1.0f)},   {111, Float(0.0f)},
    {112, Float(0.0f)}, {113, Long(0)},      {114, Long(0)},      {115, Bool(true)},    {116, Float(0.0f)},
    {117, Long(0)},     {118, Long(0)},      {119, Long(0)},      {120, Float(50.0f)},  {121, Float(100.0f)},
};

// Of the six values added to the image defaults, only the volume of 100 and the set Run flag
// differ from zero, false or empty.
std::vector<ExpectedDefault> VideoDefaults()
{
    std::vector<ExpectedDefault> rows = kImageDefaults;
    rows.insert(rows.end(), {{122, Float(100.0f)},
                             {123, Bool(false)},
                             {124, Bool(true)},
                             {125, Float(0.0f)},
                             {126, Text(u"")},
                             {127, Bool(false)}});
    return rows;
}

struct DefaultsCase {
    const char* label;
    uint32_t code;
    std::vector<ExpectedDefault> defaults;
};

// ExpectTypeAttributes checks the listed rows; the count then catches extra ones. An image table
// with a 25th attribute would fail on the count.
TEST(MediaTypes, TablesHoldEveryAttributeAndReadAndWriteIt)
{
    for (const TypeCase& type : TypeCases()) {
        SCOPED_TRACE(type.label);
        ExpectTypeAttributes(type.code, type.isNode, type.rows);
        std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(type.code));
        ASSERT_TRUE(table);
        EXPECT_EQ(table->GetCount(), type.count);
    }
}

// Object and table come from the same code, and nothing is written before the reads, so the values
// seen are those the constructors left behind.
TEST(MediaTypes, NewDataObjectsHoldTheirDefaults)
{
    const std::vector<DefaultsCase> cases = {
        {"Image", kTypeImage, kImageDefaults},
        {"Video", kTypeVideo, VideoDefaults()},
        {"Scene", kTypeScene, {{37, Colour(0, 0, 0, 0)}, {38, Float(100.0f)}, {39, Bool(true)}}},
        {"AnimationTrack", kTypeAnimationTrack, {{40, Float(0.0f)}, {41, Float(0.0f)}, {42, Text(u"")}}},
        {"Music",
         kTypeMusic,
         {{43, Float(100.0f)},
          {44, Float(0.0f)},
          {45, Bool(false)},
          {46, Bool(false)},
          {47, Bool(true)},
          {48, Float(0.0f)},
          {49, Text(u"")},
          {50, Bool(true)},
          {51, Bool(false)},
          {52, Float(0.0f)}}},
        // Unlike music, a sound loops by default.
        {"Sound",
         kTypeSound,
         {{53, Float(100.0f)},
          {54, Float(0.0f)},
          {55, Long(0)},
          {56, Bool(true)},
          {57, Bool(true)},
          {58, Float(0.0f)},
          {59, Bool(false)},
          {60, Float(0.0f)}}},
    };
    for (const DefaultsCase& type : cases) {
        SCOPED_TRACE(type.label);
        std::unique_ptr<Publishable> data(PublishableCreatorRegistry::Create(type.code));
        std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(type.code));
        ASSERT_TRUE(data);
        ASSERT_TRUE(table);
        for (const ExpectedDefault& row : type.defaults) {
            SCOPED_TRACE(row.id);
            DataValueRef actual;
            ASSERT_TRUE(GetAttributeValue(*table, data.get(), row.id, actual));
            EXPECT_TRUE(actual.Equals(row.value));
        }
        // The asset level keeps the defaults every asset has.
        bool active = false;
        // Both locals start at values other than the expected ones, so a read that succeeds
        // without writing its output still fails the checks.
        int32_t priority = 0;
        EXPECT_TRUE(table->GetBool(22, data.get(), active));
        EXPECT_TRUE(active);
        EXPECT_TRUE(table->GetLong(30, data.get(), priority));
        EXPECT_EQ(priority, -1);
    }
}

// Records the bool and text a field held while the observer was told.
class OldValueObserver : public RecordingObserver {
public:
    bool lastOldBool = false;
    WideString lastOldText;

    void BoolChanged(int32_t id, const bool* oldValue, const bool* newValue) override
    {
        // Copies the value instead of keeping the pointer, because the field behind it may change
        // once the setter goes on to store the new value.
        lastOldBool = *oldValue;
        // This class does not fill calls itself; without forwarding, the tests that count calls
        // would see none.
        RecordingObserver::BoolChanged(id, oldValue, newValue);
    }
    void StringChanged(int32_t id, const WideString* oldValue, const WideString* newValue) override
    {
        lastOldText = *oldValue;
        RecordingObserver::StringChanged(id, oldValue, newValue);
    }
};

// Relies on the listed flags starting true. Writing true again is no change and stays silent;
// writing false is announced once, with true as the old value.
TEST(MediaTypes, FlagsThatDefaultTrueNotifyOnlyWhenCleared)
{
    const struct {
        uint32_t code;
        int32_t id;
    } cases[] = {{kTypeImage, 115}, {kTypeVideo, 124}, {kTypeScene, 39}, {kTypeMusic, 47}, {kTypeSound, 56}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<Publishable> data(PublishableCreatorRegistry::Create(row.code));
        std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(row.code));
        OldValueObserver observer;
        data->SetObserver(&observer);
        // Setting an equal value still returns true, so the result cannot tell a caller whether
        // anything changed.
        ASSERT_TRUE(table->SetBool(row.id, data.get(), true));
        EXPECT_TRUE(observer.calls.empty());
        ASSERT_TRUE(table->SetBool(row.id, data.get(), false));
        ASSERT_EQ(observer.calls.size(), 1u);
        EXPECT_EQ(observer.calls[0].operation, "Bool");
        EXPECT_EQ(observer.calls[0].id, row.id);
        EXPECT_TRUE(observer.lastOldBool);
    }
}

// The data objects impose no range: a compression quality of 150 and a balance of -300 come back
// exactly. Each value differs from its default, so the first write counts as a change.
TEST(MediaTypes, ValuesAreStoredUnclampedAndNaNAlwaysCounts)
{
    const struct {
        uint32_t code;
        int32_t id;
        float value;
    } cases[] = {{kTypeImage, 120, 150.0f}, {kTypeMusic, 43, 150.0f}, {kTypeSound, 53, 150.0f},
                 {kTypeSound, 54, -300.0f}, {kTypeAnimationTrack, 40, 2.5f}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<Publishable> data(PublishableCreatorRegistry::Create(row.code));
        std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(row.code));
        RecordingObserver observer;
        data->SetObserver(&observer);
        float stored = 0.0f;
        ASSERT_TRUE(table->SetFloat(row.id, data.get(), row.value));
        ASSERT_TRUE(table->GetFloat(row.id, data.get(), stored));
        EXPECT_EQ(stored, row.value);
        ASSERT_EQ(observer.calls.size(), 1u);
        // The observer must be given the value being replaced, for image quality 50 and not the
        // new 150.
        EXPECT_NE(observer.lastOldFloat, row.value);

        // NaN is unequal even to itself, so a setter that skips equal values does not skip it. Two
        // NaN writes take the count from 1 to 3.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        table->SetFloat(row.id, data.get(), nan);
        table->SetFloat(row.id, data.get(), nan);
        EXPECT_EQ(observer.calls.size(), 3u);
        // The second NaN write replaces the first, so the old value it announces is NaN too.
        EXPECT_TRUE(std::isnan(observer.lastOldFloat));
    }
}

// Three writes give two calls: the first replaces the empty default, the second is equal and
// silent, and the third differs only in case, which counts as a change.
TEST(MediaTypes, TextsCompareCaseSensitively)
{
    const struct {
        uint32_t code;
        int32_t id;
    } cases[] = {{kTypeAnimationTrack, 42}, {kTypeVideo, 126}, {kTypeMusic, 49}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<Publishable> data(PublishableCreatorRegistry::Create(row.code));
        std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(row.code));
        OldValueObserver observer;
        data->SetObserver(&observer);
        table->SetString(row.id, data.get(), WideString(u"Material.Diffuse"));
        table->SetString(row.id, data.get(), WideString(u"Material.Diffuse"));
        EXPECT_EQ(observer.calls.size(), 1u);
        table->SetString(row.id, data.get(), WideString(u"material.diffuse"));
        ASSERT_EQ(observer.calls.size(), 2u);
        EXPECT_EQ(observer.calls[1].id, row.id);
        EXPECT_EQ(observer.lastOldText, WideString(u"Material.Diffuse"));
    }
}

// A lookup searches the type's own level and those it builds on: sound finds its own type,
// clickable from the node level and name from the asset level. Attributes of other types stay out
// of reach, so image does not find video's volume.
TEST(MediaTypes, NamesResolveThroughEveryLevel)
{
    // Marks keys that must not resolve; the value type in those rows is not read.
    constexpr int32_t kMissing = -1;
    const struct {
        uint32_t code;
        const char* key;
        int32_t id;
        int32_t valueType;
    } cases[] = {
        {kTypeImage, "tilingmodehorz", 117, kAttributeLong},
        {kTypeImage, "name", 23, kAttributeString},
        {kTypeImage, "volume", kMissing, 0},
        {kTypeVideo, "scaleu", 109, kAttributeFloat},
        {kTypeVideo, "active", 22, kAttributeBool},
        {kTypeScene, "backgroundcolor", 37, kAttributeColor},
        {kTypeScene, "backgroundColor", kMissing, 0},
        {kTypeScene, "priority", 30, kAttributeLong},
        {kTypeAnimationTrack, "endtime", 41, kAttributeFloat},
        {kTypeAnimationTrack, "priority", 30, kAttributeLong},
        {kTypeAnimationTrack, "volume", kMissing, 0},
        {kTypeMusic, "remotesrc", 49, kAttributeString},
        {kTypeMusic, "name", 23, kAttributeString},
        {kTypeSound, "type", 55, kAttributeLong},
        {kTypeSound, "clickable", 36, kAttributeBool},
        {kTypeSound, "name", 23, kAttributeString},
        {kTypeSound, "remotesrc", kMissing, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.key);
        std::unique_ptr<Publishable> data(PublishableCreatorRegistry::Create(row.code));
        std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(row.code));
        // Keys must be in lower case. The key backgroundcolor finds id 37, while backgroundColor
        // finds nothing although the attribute is listed with that spelling, so callers have to
        // fold the key first.
        AttributeAccessor* found = table->FindByName(data.get(), row.key);
        if (row.id == kMissing) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found, table->FindById(data.get(), row.id));
        EXPECT_EQ(found->GetTypeCode(), row.valueType);
        EXPECT_TRUE(found->IsBound());
    }
}

// A value of the attribute's type that no default holds.
DataValueRef Distinct(int32_t valueType, int32_t id)
{
    // Floats, longs, guids and vectors carry the id in their value, so a clone that copied one
    // such field into another of the same type would be noticed.
    switch (valueType) {
    // The quarter keeps the result off whole numbers: id 120 gives 120.25, which equals none of
    // the listed defaults.
    case kAttributeFloat: return Float(static_cast<float>(id) + 0.25f);
    case kAttributeLong: return Long(id * 7);
    case kAttributeBool: {
        DataValueRef holder;
        holder.SetBool(id % 2 == 0);
        return holder;
    }
    case kAttributeString: return Text(u"rtsp://media/clip");
    case kAttributeGuid: {
        DataValueRef holder;
        holder.SetGuid(Guid(9, 8, 7, static_cast<uint32_t>(id)));
        return holder;
    }
    case kAttributeColor: return Colour(0.2f, 0.4f, 0.6f, 0.8f);
    case kAttributeVector: {
        DataValueRef holder;
        holder.SetVector(Vector3(1.0f, 2.0f, static_cast<float>(id)));
        return holder;
    }
    case kAttributeRotation: {
        DataValueRef holder;
        holder.SetRotation(EulerRotation(0.1f, 0.2f, 0.3f));
        return holder;
    }
    // Records a failure and still returns a value, because the fatal ASSERT macros cannot be used
    // in a function that returns one. The caller goes on with the next attribute.
    default: ADD_FAILURE() << "unknown value type " << valueType; return Long(0);
    }
}

// Fills the source by position, inherited levels included, and compares the clone through the same
// table. A float that is in the table but forgotten in the copy code would keep its default in the
// clone and fail here.
TEST(MediaTypes, ClonesCopyEveryValueIntoAnObjectOfTheirOwn)
{
    for (const TypeCase& type : TypeCases()) {
        SCOPED_TRACE(type.label);
        std::unique_ptr<Publishable> source(PublishableCreatorRegistry::Create(type.code));
        std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(type.code));
        const int32_t count = table->GetCount();
        for (int32_t index = 0; index < count; ++index) {
            int32_t id = 0;
            // The lookup hands back the accessor and writes the attribute's id to the last
            // argument. The accessor works on the object passed here, which is why SetValue takes
            // only a value.
            AttributeAccessor* accessor = table->GetByIndex(source.get(), index, id);
            accessor->SetValue(Distinct(accessor->GetTypeCode(), id));
        }

        std::unique_ptr<Publishable> clone(source->Clone());
        EXPECT_EQ(clone->GetTypeCode(), type.code);
        const Publishable& cloned = *clone;
        const Publishable& made = *source;
        // On a reference to a polymorphic object typeid gives the dynamic class, so a clone that
        // came back as its base class fails even with the right type code.
        EXPECT_EQ(typeid(cloned), typeid(made));
        for (int32_t index = 0; index < count; ++index) {
            int32_t id = 0;
            DataValueRef original;
            DataValueRef copied;
            table->GetByIndex(source.get(), index, id)->GetValue(original);
            SCOPED_TRACE(id);
            ASSERT_TRUE(GetAttributeValue(*table, clone.get(), id, copied));
            EXPECT_TRUE(copied.Equals(original));
        }

        // Assigning into an observed object copies silently.
        std::unique_ptr<Publishable> target(PublishableCreatorRegistry::Create(type.code));
        RecordingObserver observer;
        // The source now holds values that differ from the defaults, so an Assign that went
        // through the announcing setters would leave calls here.
        target->SetObserver(&observer);
        target->Assign(*source);
        EXPECT_TRUE(observer.calls.empty());
    }
}

// Cloning sets the image code afresh and does not carry over the code of the source. An image
// object labelled as video therefore gives a clone with image's class and code, while its ScaleU
// of 3 is kept.
TEST(MediaTypes, ImageCloneIsAPlainImageWhateverItsCode)
{
    ImagePublishable asVideo(kTypeVideo);
    asVideo.SetScaleU(3.0f);
    std::unique_ptr<Publishable> clone(asVideo.Clone());
    EXPECT_EQ(clone->GetTypeCode(), static_cast<uint32_t>(kTypeImage));
    ASSERT_NE(dynamic_cast<ImagePublishable*>(clone.get()), nullptr);
    EXPECT_EQ(dynamic_cast<VideoPublishable*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<ImagePublishable*>(clone.get())->GetScaleU(), 3.0f);
}

TEST(MediaTypes, VideoTablesShareTheImageLevel)
{
    VideoAttributeTable video;
    // Fifteen and not 21: the six ids that video adds stay out of the image level, which both
    // tables share.
    EXPECT_EQ(ImageAttributeTable::State().ids.size(), 15u);
    AttributeAccessor* scaleInVideo = video.FindById(nullptr, 109);
    ImageAttributeTable image;
    EXPECT_EQ(image.FindById(nullptr, 109), scaleInVideo);

    // Image accessors reach a video's image fields.
    VideoPublishable data;
    ASSERT_TRUE(video.SetFloat(109, &data, 4.0f));
    EXPECT_EQ(data.GetScaleU(), 4.0f);
}

// The setter compares handles, not colours. Writing into the held colour changes the scene in
// place without a call, and setting the same handle again is no change. To have observers told,
// pass a different object, even one with equal values.
TEST(MediaTypes, SceneBackgroundColourChangesByIdentity)
{
    ScenePublishable scene;
    RecordingObserver observer;
    scene.SetObserver(&observer);

    SharedColor held = scene.GetBackgroundColor();
    held->Set(0.5f, 0.5f, 0.5f, 1.0f);
    scene.SetBackgroundColor(held);
    EXPECT_TRUE(observer.calls.empty());

    SharedColor equal(new Color(*held));
    scene.SetBackgroundColor(equal);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].operation, "Color");
    EXPECT_EQ(observer.calls[0].id, 37);
    // The scene keeps the handle it is given and makes no copy, so later writes through that
    // handle show in the scene.
    EXPECT_EQ(scene.GetBackgroundColor().Get(), equal.Get());

    // An empty handle is refused: the scene keeps a colour to read.
    scene.SetBackgroundColor(SharedColor());
    EXPECT_FALSE(scene.GetBackgroundColor().IsEmpty());
    EXPECT_EQ(observer.calls.size(), 1u);
}

// Assign writes the source's values into the colour object the target already has. A holder of
// that object, like sharer, sees the new values, and the two scenes do not end up sharing one
// colour.
TEST(MediaTypes, SceneAssignKeepsItsOwnColourObject)
{
    ScenePublishable source;
    source.GetBackgroundColor()->Set(0.1f, 0.2f, 0.3f, 0.4f);
    ScenePublishable target;
    SharedColor sharer = target.GetBackgroundColor();
    target.Assign(source);
    EXPECT_EQ(target.GetBackgroundColor().Get(), sharer.Get());
    EXPECT_EQ(*sharer, Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_NE(target.GetBackgroundColor().Get(), source.GetBackgroundColor().Get());
}

// Callers must be ready for a null table: the factory creates a data object for this type, but the
// table registry answers null for the same code.
TEST(MediaTypes, TextMapHasADataObjectButNoTable)
{
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeTextMap));
    ASSERT_NE(dynamic_cast<TextMapPublishable*>(data.get()), nullptr);
    EXPECT_EQ(data->GetTypeCode(), static_cast<uint32_t>(kTypeTextMap));
    std::unique_ptr<AttributeTable> table(AttributeTableRegistry::Create(kTypeTextMap));
    EXPECT_EQ(table, nullptr);
}

TEST(MediaTypes, NewTextMapHoldsItsDefaults)
{
    TextMapPublishable map;
    EXPECT_TRUE(map.GetText().IsEmpty());
    EXPECT_EQ(map.GetFontName(), WideString(u"Arial"));
    const struct {
        // The getters return references, so each row is bound to the live member and is valid only
        // while map exists.
        int32_t& field;
        int32_t expected;
    } longs[] = {{map.GetLong130(), 12}, {map.GetLong131(), 0},   {map.GetLong132(), 0},   {map.GetLong135(), 256},
                 {map.GetLong136(), 256}, {map.GetLong142(), 256}, {map.GetLong143(), 256}, {map.GetLong144(), 0}};
    for (const auto& row : longs)
        EXPECT_EQ(row.field, row.expected);
    const struct {
        bool& field;
        bool expected;
    } flags[] = {{map.GetFlag133(), false}, {map.GetFlag134(), true},  {map.GetFlag139(), false},
                 {map.GetFlag140(), false}, {map.GetFlag141(), false}};
    for (const auto& row : flags)
        EXPECT_EQ(row.field, row.expected);
    EXPECT_EQ(*map.GetColor137(), Color(0, 0, 0, 1));
    EXPECT_EQ(*map.GetColor138(), Color(1, 1, 1, 1));
    EXPECT_EQ(map.GetColor137()->GetScale(), 255.0f);
    // The image level underneath keeps its own defaults.
    EXPECT_EQ(map.GetScaleU(), 1.0f);
    EXPECT_TRUE(map.GetVisible());
    EXPECT_EQ(map.GetCompressionQuality(), 50.0f);
}

// The name starts as Arial, so a spelling that differs only in its first letter must be announced,
// under id 129 and with the old name.
TEST(MediaTypes, TextMapFontNameComparesCaseSensitively)
{
    TextMapPublishable map;
    OldValueObserver observer;
    map.SetObserver(&observer);
    map.SetFontName(WideString(u"arial"));
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].operation, "String");
    EXPECT_EQ(observer.calls[0].id, 129);
    EXPECT_EQ(observer.lastOldText, WideString(u"Arial"));
}

// Runs Clone and then Assign over text, number, flag, image and colour values. Both carry the
// values over, and both leave each object with colour objects of its own.
TEST(MediaTypes, TextMapCopiesKeepEachObjectsColours)
{
    TextMapPublishable source;
    source.SetText(WideString(u"Hello"));
    source.SetLong144(9);
    source.SetFlag141(true);
    source.GetColor137()->Set(0.5f, 0.25f, 0.0f, 1.0f);
    source.SetPositionV(0.75f);

    std::unique_ptr<Publishable> cloned(source.Clone());
    auto* clone = dynamic_cast<TextMapPublishable*>(cloned.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetText(), WideString(u"Hello"));
    EXPECT_EQ(clone->GetLong144(), 9);
    EXPECT_TRUE(clone->GetFlag141());
    EXPECT_EQ(clone->GetPositionV(), 0.75f);
    EXPECT_EQ(*clone->GetColor137(), *source.GetColor137());
    // Red becomes 1 in the clone and stays 0.5 in the source, which could not hold if both used
    // the same colour object.
    clone->GetColor137()->SetR(1.0f);
    EXPECT_EQ(source.GetColor137()->GetR(), 0.5f);

    TextMapPublishable target;
    // Taken before Assign to show that the target's colour object survives: afterwards the handle
    // is the same and holds the source's new values.
    SharedColor sharer = target.GetColor138();
    source.GetColor138()->Set(0.0f, 1.0f, 0.0f, 1.0f);
    target.Assign(source);
    EXPECT_EQ(target.GetColor138().Get(), sharer.Get());
    EXPECT_EQ(*sharer, Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(target.GetText(), WideString(u"Hello"));
}

// Assign reads the source's colours to copy their values, so an empty handle stored there would
// leave it nothing to read. The setters keep the old colour and make no call when given an empty
// handle.
TEST(MediaTypes, TextMapRefusesEmptyColourSoAssignStillWorks)
{
    TextMapPublishable source;
    RecordingObserver observer;
    source.SetObserver(&observer);
    source.SetColor137(SharedColor());
    source.SetColor138(SharedColor());
    EXPECT_TRUE(observer.calls.empty());
    ASSERT_FALSE(source.GetColor137().IsEmpty());
    ASSERT_FALSE(source.GetColor138().IsEmpty());
    source.SetText(WideString(u"after"));
    TextMapPublishable target;
    EXPECT_NO_THROW(target.Assign(source));
    EXPECT_EQ(target.GetText(), WideString(u"after"));
}

} // namespace
