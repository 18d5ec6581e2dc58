/*
 * Files render items into RenderBatches in the order a scene walk finishes them and checks how
 * they are grouped and ordered. Items collect in an open entry until a layer item closes it.
 * SortLayers then orders the entries, and DrawingOrder yields, for one entry, indices into its
 * items instead of moving them. Empty ends the frame and drops the pointers. The later tests keep
 * one RenderBatches through a series of frames and compare its answers with those of a new one, so
 * an order remembered from an earlier frame shows up when it no longer fits. Items point at their
 * objects, so the objects must outlive the frame and stay at their addresses.
 */
#include "Core/Component/TraversalStack.h"
#include "Core/Render2/RenderBatches.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// A render object whose class code is chosen by the test, so one type can stand for a camera,
// light, model, box, layer or scene. The name lets a test state an expected order as text.
class CodedObject final : public RenderObject {
public:
    explicit CodedObject(uint32_t code, const char* name) : code_(code), name_(name) {}
    uint32_t GetClassCode() const override { return code_; }
    const char* Name() const { return name_; }

private:
    uint32_t code_;
    // Not owned: the tests pass string literals, which live as long as the program.
    const char* name_;
};

// Only z varies, so an item's distance from a camera on the same axis is the difference of two z
// values. The item keeps a pointer to `object`, which must not move or die while the item is
// filed.
RenderItem Item(CodedObject& object, int32_t drawOrder, float z = 0.0f, bool transparent = false)
{
    RenderItem item;
    item.object = &object;
    item.drawOrder = drawOrder;
    item.position = Vector3(0.0f, 0.0f, z);
    item.transparent = transparent ? 1 : 0;
    return item;
}

// The entry's item names in the order the render pass draws them.
std::string NamesInDrawingOrder(RenderBatches& batches, LayerEntry& entry)
{
    // The cast below holds because the objects filed in these tests are CodedObjects. `at` turns
    // an index outside the entry's items, such as one left from a longer frame, into an exception
    // instead of a wild read.
    std::string names;
    for (const uint32_t index : batches.DrawingOrder(entry))
        names += std::string(static_cast<const CodedObject*>(entry.items.at(index).object)->Name()) + " ";
    return names;
}

// Each layer's names in drawing order, the layers in theirs; the frame ends.
std::vector<std::string> LayerNamesInDrawingOrder(RenderBatches& batches)
{
    // Layers are sorted before the entries are read, since sorting can move an entry to another
    // place. Each entry's item order is asked for afterwards, from where the entry then stands.
    batches.SortLayers();
    std::vector<std::string> names;
    for (LayerEntry& entry : batches.Entries())
        names.push_back(NamesInDrawingOrder(batches, entry));
    // Must come before the caller reuses its object vector: until then the entries still point
    // into it.
    batches.Empty();
    return names;
}

// A class code that is none of the kinds KindOrder ranks, so it gets the fallback rank 0, the same
// as a bounding box.
const uint32_t kOther = MakeRenderClassCode("QVXX");

TEST(RenderBatches, TheWalkOfOneLayerFillsOneEntryClosedByTheLayer)
{
    // The filing order mixes the kinds on purpose. Drawing order must put the two lights first and
    // leave the models as filed, because they all sit at z = 0 and tie. The camera goes to its own
    // slot in the entry and is absent from the drawn names.
    CodedObject camera(RenderClass::kCamera, "camera"), light1(RenderClass::kLight, "l1"),
        light2(RenderClass::kLight, "l2"), model1(RenderClass::kModel, "m1"), model2(RenderClass::kModel, "m2"),
        model3(RenderClass::kModel, "m3"), layer(RenderClass::kLayer, "layer"), scene(RenderClass::kScene, "scene");
    RenderBatches batches;
    // Children finish before their layer, the layer before the scene.
    for (CodedObject* object : {&model1, &light1, &camera, &model2, &light2, &model3})
        batches.File(Item(*object, 1));
    // Six items have been filed but no layer item, so the entry is still open to more.
    EXPECT_FALSE(batches.IsLayerClosed());
    batches.File(Item(layer, 1));
    // A scene item has its own slot: it opens no entry, so the count stays at one and the layer
    // still reads as closed.
    batches.File(Item(scene, 0));
    EXPECT_TRUE(batches.IsLayerClosed());

    ASSERT_EQ(batches.Entries().size(), 1u);
    LayerEntry& entry = batches.Entries()[0];
    EXPECT_EQ(entry.layerItem.object, &layer);
    EXPECT_EQ(entry.cameraItem.object, &camera);
    EXPECT_EQ(batches.SceneItem().object, &scene);
    EXPECT_EQ(NamesInDrawingOrder(batches, entry), "l1 l2 m1 m2 m3 ");

    batches.Empty();
    EXPECT_TRUE(batches.Entries().empty());
    EXPECT_EQ(batches.SceneItem().object, nullptr) << "no pointer to a scene outlives the frame";
}

TEST(RenderBatches, EntriesOpenAndCloseAsTheWalkArrives)
{
    // Five items make three entries: layer1 alone, the camera with layer2, and the model with no
    // layer after it. A null layer object is how the last, unclosed entry is recognised.
    CodedObject camera(RenderClass::kCamera, "camera"), model(RenderClass::kModel, "m"),
        layer1(RenderClass::kLayer, "layer1"), layer2(RenderClass::kLayer, "layer2");
    RenderBatches batches;
    batches.File(Item(layer1, 1));  // nothing under it: opens and closes its own entry
    batches.File(Item(camera, 2));  // a layer with only a camera
    batches.File(Item(layer2, 2));
    batches.File(Item(model, 2));  // after the last layer: an entry without a layer item
    ASSERT_EQ(batches.Entries().size(), 3u);
    EXPECT_EQ(batches.Entries()[0].layerItem.object, &layer1);
    EXPECT_TRUE(batches.Entries()[0].items.empty());
    EXPECT_EQ(batches.Entries()[1].cameraItem.object, &camera);
    EXPECT_TRUE(batches.Entries()[1].items.empty());
    EXPECT_EQ(batches.Entries()[2].layerItem.object, nullptr);
    EXPECT_EQ(batches.Entries()[2].items.size(), 1u);
}

TEST(RenderBatches, LayersSortStablyByTheirDrawOrder)
{
    // Layers b and d share draw order 1 and keep their filing order, so 3, 1, 2, 1 for a, b, c, d
    // becomes b, d, c, a.
    CodedObject a(RenderClass::kLayer, "a"), b(RenderClass::kLayer, "b"), c(RenderClass::kLayer, "c"),
        d(RenderClass::kLayer, "d");
    RenderBatches batches;
    batches.File(Item(a, 3));
    batches.File(Item(b, 1));
    batches.File(Item(c, 2));
    batches.File(Item(d, 1));
    batches.SortLayers();
    std::string order;
    for (const LayerEntry& entry : batches.Entries())
        order += static_cast<const CodedObject*>(entry.layerItem.object)->Name();
    EXPECT_EQ(order, "bdca");
}

TEST(RenderBatches, KindOrderRanksUnknownCodesWithBoxes)
{
    // The ranks fall from layer to box, and higher ranks are drawn earlier: lights (2) precede
    // models (1), which precede boxes and unknown codes (0).
    RenderBatches batches;
    EXPECT_EQ(batches.KindOrder(RenderClass::kLayer), 4);
    EXPECT_EQ(batches.KindOrder(RenderClass::kCamera), 3);
    EXPECT_EQ(batches.KindOrder(RenderClass::kLight), 2);
    EXPECT_EQ(batches.KindOrder(RenderClass::kModel), 1);
    EXPECT_EQ(batches.KindOrder(RenderClass::kBoundingBox), 0);
    EXPECT_EQ(batches.KindOrder(kOther), 0);
}

// The camera sits at z = 10; each item's z gives its distance.
struct Filed {
    uint32_t code;
    const char* name;
    float z;
    bool transparent;
};

// Files one layer as the walk does: its camera at z = `cameraZ`, its items,
// then the layer item closing it. `objects` has room reserved for them all,
// so the items' objects stay where they are.
void FileLayer(RenderBatches& batches, std::vector<CodedObject>& objects, int32_t drawOrder, float cameraZ,
               const std::vector<Filed>& filed)
{
    // The vector must have capacity for two more objects than `filed` holds, for this camera and
    // the layer item below. A reallocation here would leave the items already filed pointing at
    // freed memory.
    objects.emplace_back(RenderClass::kCamera, "camera");
    RenderItem cameraItem = Item(objects.back(), drawOrder);
    // The camera's place is read from the translation row of its world matrix, not from
    // `position`, which Item leaves at z = 0. Without this line distances would be measured from
    // the origin: models at 8 and -5 would be 8 and 5 away instead of 2 and 15, and change places.
    cameraItem.worldTransform.At(3, 2) = cameraZ;
    batches.File(cameraItem);
    for (const Filed& item : filed) {
        objects.emplace_back(item.code, item.name);
        batches.File(Item(objects.back(), drawOrder, item.z, item.transparent));
    }
    objects.emplace_back(RenderClass::kLayer, "layer");
    // Filing the layer last closes the entry, so the next FileLayer call starts a new one.
    batches.File(Item(objects.back(), drawOrder));
}

// One row of the sorting table: items in filing order, and the names expected in drawing order,
// each followed by a space as NamesInDrawingOrder writes them.
struct SortCase {
    const char* name;
    std::vector<Filed> filed;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SortCase. Failures then show the row's name instead of the raw bytes of the struct.
void PrintTo(const SortCase& c, std::ostream* out) { *out << c.name; }

const uint32_t kModel = RenderClass::kModel;
const uint32_t kLight = RenderClass::kLight;
const uint32_t kBox = RenderClass::kBoundingBox;
// Comparisons with NaN are false, even with itself, so a plain less-than on distances would not
// give a consistent order. The last table row pins down where such items go.
const float kNoNumber = std::numeric_limits<float>::quiet_NaN();

// With the camera at z = 10, models at 8, 0 and -5 are 2, 10 and 15 away: opaque ones are drawn in
// that order, transparent ones in reverse. Opaque models precede transparent ones at whatever
// distance, so a wall 100 away still comes before glass 1 away. A NaN distance counts as farthest,
// which puts it last among the opaque models but first among the transparent ones. Lights and
// boxes ignore both distance and transparency.
const SortCase kSortCases[] = {
    {"OpaqueNearToFar", {{kModel, "far", -5, false}, {kModel, "near", 8, false}, {kModel, "mid", 0, false}},
     "near mid far "},
    {"TransparentFarToNear", {{kModel, "near", 8, true}, {kModel, "far", -5, true}, {kModel, "mid", 0, true}},
     "far mid near "},
    {"OpaqueBeforeTransparent",
     {{kModel, "glass", 9, true}, {kModel, "wall", -90, false}, {kModel, "door", 9, false}},
     "door wall glass "},
    {"LightsFirstBoxesAndUnknownCodesLast",
     {{kBox, "box", 0, false}, {kOther, "other", 0, false}, {kModel, "model", 0, false}, {kLight, "light", 0, false}},
     "light model box other "},
    {"OtherKindsKeepTheirFilingOrderWhateverTheDistance",
     {{kLight, "l1", 100, false}, {kLight, "l2", 0, true}, {kBox, "b1", 50, false}, {kBox, "b2", -3, false}},
     "l1 l2 b1 b2 "},
    {"EqualDistancesKeepTheirFilingOrder", {{kModel, "first", 4, false}, {kModel, "second", 4, false}},
     "first second "},
    {"NoDistanceCountsAsFarthest",
     {{kModel, "lost", kNoNumber, false}, {kModel, "far", -5, false}, {kModel, "near", 8, false},
      {kModel, "glass lost", kNoNumber, true}, {kModel, "glass", 0, true}},
     "near far lost glass lost glass "},
};

class RenderItemOrder : public ::testing::TestWithParam<SortCase> {};

TEST_P(RenderItemOrder, WithinOneLayer)
{
    const SortCase& c = GetParam();
    std::vector<CodedObject> objects;
    // Reserved up front because the filed items point into this vector. The camera is a separate
    // local here, so the items alone decide the size.
    objects.reserve(c.filed.size());
    RenderBatches batches;
    CodedObject camera(RenderClass::kCamera, "camera");
    RenderItem cameraItem = Item(camera, 1);
    cameraItem.worldTransform.At(3, 2) = 10.0f;
    batches.File(cameraItem);
    for (const Filed& filed : c.filed) {
        objects.emplace_back(filed.code, filed.name);
        batches.File(Item(objects.back(), 1, filed.z, filed.transparent));
    }
    // No layer item was filed, so this entry is still open; its items can be ordered all the same.
    LayerEntry& entry = batches.Entries().at(0);
    EXPECT_EQ(NamesInDrawingOrder(batches, entry), c.expected);
}

// The row names become part of the test names, so they may hold only letters, digits and
// underscores, and must be unique.
INSTANTIATE_TEST_SUITE_P(Table, RenderItemOrder, ::testing::ValuesIn(kSortCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderBatches, EachFrameStartsFromEmptyEntries)
{
    CodedObject camera(RenderClass::kCamera, "camera"), layer(RenderClass::kLayer, "layer");
    // This vector may grow freely: it is completely filled before the first item takes a pointer
    // into it.
    std::vector<CodedObject> models;
    for (const char* name : {"a", "b", "c", "d"})
        models.emplace_back(RenderClass::kModel, name);
    RenderBatches batches;
    // Two layers of two models, then one layer of one model.
    for (int32_t first : {0, 2}) {
        batches.File(Item(camera, 1));
        batches.File(Item(models[static_cast<size_t>(first)], 1));
        batches.File(Item(models[static_cast<size_t>(first + 1)], 1));
        batches.File(Item(layer, 1));
    }
    // Filling two entries first gives the next frame something stale to trip over. The new single
    // entry must show neither the old camera nor the old models a, b and c, but just the d filed
    // after this call.
    batches.Empty();
    batches.File(Item(models[3], 1));
    batches.File(Item(layer, 1));

    ASSERT_EQ(batches.Entries().size(), 1u);
    EXPECT_EQ(batches.Entries()[0].cameraItem.object, nullptr);
    EXPECT_EQ(NamesInDrawingOrder(batches, batches.Entries()[0]), "d ");
    batches.Empty();
    EXPECT_TRUE(batches.Entries().empty());
}

TEST(RenderBatches, ItemsFromTheWalkCarryItsTops)
{
    CTraversalStack walk;
    Matrix4x4 world;
    // The bounds run from -1 to 3 in x and are symmetric in y and z, so their centre is (1, 0, 0).
    // Moved by (1, 2, 3) it becomes (2, 2, 3), the position expected below; a position taken from
    // the matrix alone would give x = 1.
    world.Translate(1.0f, 2.0f, 3.0f);
    walk.matrixStack.Push(world);
    walk.boundsStack.Push(BoundingBox(Vector3(-1, -1, -1), Vector3(3, 1, 1)));
    // The top of the model stack becomes the item's transparent flag, and the layer count becomes
    // its draw order.
    walk.modelStack.Push(true);
    walk.layerCount = 2;
    CodedObject model(RenderClass::kModel, "m");
    const RenderItem item(&model, walk);
    EXPECT_EQ(item.object, &model);
    EXPECT_EQ(item.drawOrder, 2);
    EXPECT_EQ(item.transparent, 1);
    EXPECT_FLOAT_EQ(item.position.X(), 2.0f);
    EXPECT_FLOAT_EQ(item.position.Y(), 2.0f);
    EXPECT_FLOAT_EQ(item.position.Z(), 3.0f);
}

// Frames of two layers whose items change from frame to frame: one set of
// batches lives through them all, as the render context's does, and each
// frame's order must be the one fresh batches give.
struct FrameItems {
    // Says what differs from the frame before; it is printed when that frame's orders disagree.
    const char* change;
    std::vector<Filed> layer1;
    std::vector<Filed> layer2;
};

// The sequence matters, since each frame is a small change to the one before. In the third, a
// moves from 9 away to 4 and passes b at 5, so "l b a" becomes "l a b". Several frames keep the
// item counts and change just a kind, a flag or the filing order, so equal counts are no proof
// that an earlier order still holds.
const FrameItems kFrames[] = {
    {"first", {{kModel, "a", 1, false}, {kModel, "b", 5, false}, {kLight, "l", 0, false}},
     {{kModel, "c", 2, true}, {kModel, "d", 3, true}}},
    {"the same again", {{kModel, "a", 1, false}, {kModel, "b", 5, false}, {kLight, "l", 0, false}},
     {{kModel, "c", 2, true}, {kModel, "d", 3, true}}},
    {"a model moves past another", {{kModel, "a", 6, false}, {kModel, "b", 5, false}, {kLight, "l", 0, false}},
     {{kModel, "c", 4, true}, {kModel, "d", 3, true}}},
    {"a model turns transparent", {{kModel, "a", 6, true}, {kModel, "b", 5, false}, {kLight, "l", 0, false}},
     {{kModel, "c", 4, true}, {kModel, "d", 3, true}}},
    {"distances tie", {{kModel, "a", 5, false}, {kModel, "b", 5, false}, {kLight, "l", 0, false}},
     {{kModel, "c", 3, true}, {kModel, "d", 3, true}}},
    {"filing order swaps at equal distance", {{kModel, "b", 5, false}, {kModel, "a", 5, false}, {kLight, "l", 0, false}},
     {{kModel, "d", 3, true}, {kModel, "c", 3, true}}},
    {"a model arrives", {{kModel, "b", 5, false}, {kModel, "a", 5, false}, {kModel, "e", 9, false}, {kLight, "l", 0, false}},
     {{kModel, "d", 3, true}, {kModel, "c", 3, true}}},
    {"a model leaves and another takes its place", {{kModel, "b", 5, false}, {kModel, "e", 9, false}, {kLight, "l", 0, false}},
     {{kModel, "d", 3, true}, {kModel, "f", 7, true}}},
    {"a light takes a model's place", {{kModel, "b", 5, false}, {kLight, "m", 9, false}, {kLight, "l", 0, false}},
     {{kModel, "d", 3, true}, {kModel, "f", 7, true}}},
    {"a position is not a number", {{kModel, "b", kNoNumber, false}, {kLight, "m", 9, false}, {kLight, "l", 0, false}},
     {{kModel, "d", kNoNumber, true}, {kModel, "f", 7, true}}},
    {"the layers swap their items", {{kModel, "d", 3, true}, {kModel, "f", 7, true}},
     {{kModel, "b", 5, false}, {kLight, "m", 9, false}, {kLight, "l", 0, false}}},
};

// Files the frame's two layers (the camera at z = 10 in each) and answers
// each layer's sorted names.
std::vector<std::string> SortedFrame(RenderBatches& batches, const FrameItems& frame, std::vector<CodedObject>& objects)
{
    // Destroys the previous frame's objects, which is allowed because LayerNamesInDrawingOrder
    // emptied the batches that pointed at them.
    objects.clear();
    // A camera and a layer item for each of the two layers.
    objects.reserve(frame.layer1.size() + frame.layer2.size() + 4);
    // Both layers get draw order 1, so the stable layer sort leaves them in filing order.
    for (const std::vector<Filed>* layer : {&frame.layer1, &frame.layer2})
        FileLayer(batches, objects, 1, 10.0f, *layer);
    return LayerNamesInDrawingOrder(batches);
}

// Batches kept from frame to frame answer each frame as fresh ones do.
template <typename Frames, typename Answer>
void ExpectKeptOrdersMatchFreshOnes(const Frames& frames, Answer answer)
{
    // Lives through the whole loop, unlike `fresh` below, so it alone can carry anything over from
    // earlier frames.
    RenderBatches kept;
    // Kept and fresh batches have separate object vectors, because `answer` clears the one it is
    // given and the two calls may run in either order.
    std::vector<CodedObject> keptObjects;
    std::vector<CodedObject> freshObjects;
    for (const auto& frame : frames) {
        RenderBatches fresh;
        EXPECT_EQ(answer(kept, frame, keptObjects), answer(fresh, frame, freshObjects)) << frame.change;
    }
}

TEST(RenderBatches, OrdersKeptFromFrameToFrameMatchAFreshSort)
{
    ExpectKeptOrdersMatchFreshOnes(kFrames, SortedFrame);
}

// The render pass draws through DrawingOrder, its items left in filing
// order: frames in which the camera moves, items come and go and the layers
// change places must each get the order fresh batches give.
struct OrderedFrame {
    // Printed on a mismatch, to tell which step of the sequence failed.
    const char* change;
    float cameraZ;
    // Each layer's draw order, and its items.
    int32_t firstLayer;
    std::vector<Filed> first;
    int32_t secondLayer;
    std::vector<Filed> second;
};

// Each frame again builds on the one before. With the camera at 10, a is 9 away and b 5, so b is
// drawn first; at -10 they are 11 and 15 away and a leads, though no item changed. In the last
// frame the five-item layer holds the same models as before, filed differently: the earlier
// indices 3 0 4 2 1 would now give "f d g l e" instead of "l f g e d".
const OrderedFrame kOrderedFrames[] = {
    {"first", 10, 1, {{kModel, "a", 1, false}, {kModel, "b", 5, false}, {kModel, "c", 2, true}}, 2,
     {{kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false}}},
    {"the same again", 10, 1, {{kModel, "a", 1, false}, {kModel, "b", 5, false}, {kModel, "c", 2, true}}, 2,
     {{kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false}}},
    {"the camera moves behind the models", -10, 1,
     {{kModel, "a", 1, false}, {kModel, "b", 5, false}, {kModel, "c", 2, true}}, 2,
     {{kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false}}},
    {"the camera moves back", 10, 1, {{kModel, "a", 1, false}, {kModel, "b", 5, false}, {kModel, "c", 2, true}}, 2,
     {{kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false}}},
    {"the layers change places", 10, 2, {{kModel, "a", 1, false}, {kModel, "b", 5, false}, {kModel, "c", 2, true}},
     1, {{kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false}}},
    {"they stay swapped", 10, 2, {{kModel, "a", 1, false}, {kModel, "b", 5, false}, {kModel, "c", 2, true}}, 1,
     {{kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false}}},
    {"one layer loses an item", 10, 2, {{kModel, "b", 5, false}, {kModel, "c", 2, true}}, 1,
     {{kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false}}},
    {"the other gains two", 10, 2, {{kModel, "b", 5, false}, {kModel, "c", 2, true}}, 1,
     {{kModel, "f", 9, false}, {kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false},
      {kModel, "g", 0, false}}},
    {"the layers change back, as many items each", 10, 1,
     {{kModel, "d", 3, true}, {kModel, "e", -3, true}, {kLight, "l", 0, false}, {kModel, "f", 9, false},
      {kModel, "g", 0, false}},
     2, {{kModel, "b", 5, false}, {kModel, "c", 2, true}}},
};

// Files the frame's two layers and answers each layer's names in drawing
// order, in the order the layers are drawn.
std::vector<std::string> DrawingOrderOf(RenderBatches& batches, const OrderedFrame& frame,
                                        std::vector<CodedObject>& objects)
{
    objects.clear();
    // The extra four are a camera and a layer item for each of the two layers.
    objects.reserve(frame.first.size() + frame.second.size() + 4);
    FileLayer(batches, objects, frame.firstLayer, frame.cameraZ, frame.first);
    FileLayer(batches, objects, frame.secondLayer, frame.cameraZ, frame.second);
    return LayerNamesInDrawingOrder(batches);
}

TEST(RenderBatches, DrawingOrdersKeptFromFrameToFrameMatchAFreshSort)
{
    ExpectKeptOrdersMatchFreshOnes(kOrderedFrames, DrawingOrderOf);
}


// The order each entry's items take must not depend on how its entry got to
// its place nor on how often it is sorted: two layers of as many models,
// filed in their draw order and each sorted twice, or filed against it so
// that sorting the layers moves them.
TEST(RenderBatches, EntriesMovedByTheirLayersOrSortedAgainKeepTheirItemsOrder)
{
    // With the camera at 10, b, a and c are 5, 9 and 1 away and transparent, so the farthest goes
    // first: a b c. The second layer is opaque, so its nearest goes first. Both have three items,
    // so a mix-up of the two entries cannot be noticed by size.
    const std::vector<Filed> first = {{kModel, "b", 5, true}, {kModel, "a", 1, true}, {kModel, "c", 9, true}};
    const std::vector<Filed> second = {{kModel, "far", -5, false}, {kModel, "near", 8, false}, {kModel, "mid", 0, false}};
    for (const bool filedBackwards : {false, true}) {
        std::vector<CodedObject> objects;
        // Six models plus a camera and a layer item for each of the two layers.
        objects.reserve(10);
        RenderBatches batches;
        const auto fileLayer = [&](int32_t drawOrder, const std::vector<Filed>& filed) {
            FileLayer(batches, objects, drawOrder, 10.0f, filed);
        };
        if (filedBackwards) {
            // The layer with draw order 2 is filed first, so SortLayers has to swap the entries;
            // in the other branch they already stand in order.
            fileLayer(2, second);
            fileLayer(1, first);
        } else {
            fileLayer(1, first);
            fileLayer(2, second);
        }
        batches.SortLayers();
        std::vector<std::string> names;
        for (LayerEntry& entry : batches.Entries()) {
            // Orders the entry once and drops the result; NamesInDrawingOrder then asks again, and
            // the second answer must be the same.
            if (!filedBackwards)
                batches.DrawingOrder(entry);
            names.push_back(NamesInDrawingOrder(batches, entry));
        }
        EXPECT_EQ(names, (std::vector<std::string>{"a b c ", "near mid far "})) << "filed backwards: " << filedBackwards;
    }
}

}  // namespace
