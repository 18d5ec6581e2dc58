// A presentation built in code is exported, loaded back and exported again:
// the loaded one must hold the same tree, values, time windows and decoded
// library items, and the second export must give the same bytes.
#include "Common/Code/Utf8.h"
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/Behavior.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Image.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/KeyCurve.h"
#include "Core/Component/Model.h"
#include "Core/Component/Sound.h"
#include "Core/Library/Library.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationEnvironment.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/TransM/StateDifference.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetTimeAspect.h"
#include "IO/OutputStream.h"
#include "tests/support/QuietEnvironment.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/ExportablePresentation.h"
#include "tests/support/PresentationFiles.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestComponents.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace {
// One run of the round trip test: the flag goes to ExportPresentation and the name labels the run.
struct Encoding {
    const char* name;
    bool isPresentation;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Encoding& encoding, std::ostream* out) { *out << encoding.name; }

// The difference is taken both ways, so a value that only one side holds is found whichever side
// that is. Equal states leave both differences empty. The parameter counts must agree as well.
bool SameValues(const MementoDiffState& a, const MementoDiffState& b)
{
    MementoDiffState onlyA;
    MementoDiffState onlyB;
    a.Diff(b, onlyA);
    b.Diff(a, onlyB);
    int32_t countA = 0;
    int32_t countB = 0;
    onlyA.GetValueCount(countA);
    onlyB.GetValueCount(countB);
    int32_t parametersA = 0;
    int32_t parametersB = 0;
    a.GetParameterCount(&parametersA);
    b.GetParameterCount(&parametersB);
    return countA == 0 && countB == 0 && parametersA == parametersB;
}

VAsset* TimeParentOf(VAsset& asset)
{
    // Looks at the first time parent only and gives null when there is none. The tree node has to
    // be turned back into its asset before instances can be compared.
    VTimeAspect& time = asset.GetTimeAspect();
    FastTreeNode* parent = time.GetParentCount() > 0 ? time.GetFirstTimeParent() : nullptr;
    return parent ? VAssetTimeAspect::AssetOf(parent) : nullptr;
}

// Every node of the form, depth first.
void Collect(CFBase& node, std::vector<CFBase*>& out)
{
    // A node goes in before its children, so the vector starts with the node passed in and keeps
    // file order.
    out.push_back(&node);
    int32_t count = 0;
    node.GetChildCount(&count);
    for (int32_t i = 0; i < count; ++i)
        Collect(*node.GetChild(i), out);
}

int32_t CountWhere(CFBase& root, const std::function<bool(CFBase&)>& match)
{
    // The starting node is tested as well, not just its descendants.
    std::vector<CFBase*> nodes;
    Collect(root, nodes);
    return static_cast<int32_t>(std::count_if(nodes.begin(), nodes.end(), [&](CFBase* node) { return match(*node); }));
}

bool IsOfType(CFBase& node, int32_t elementType, uint32_t typeCode)
{
    // The presence test must come first, because reading an absent attribute raises an exception.
    // The stored code is a signed long, hence the cast of the unsigned type code.
    return node.GetType() == elementType && node.HasAttribute(kAttrTypeCode) &&
           node.GetAttribute(kAttrTypeCode).AsLong() == static_cast<int32_t>(typeCode);
}

// Holds a manager with one empty presentation, and the export and load steps the tests share.
// Tests address presentations by id, so original and reloaded ones live side by side in the same
// manager.
class ExportFixture : public ::testing::Test {
protected:
    ExportFixture()
    {
        // The environment is set before the first presentation is created.
        manager.SetOwner(5, &environment);
        original = manager.CreatePresentation();
    }
    // Presentations are torn down here, while the manager and its environment both still exist.
    ~ExportFixture() override { manager.DestroyAll(); }

    // The result is dereferenced unchecked, so the id must belong to a presentation the manager
    // still holds.
    CPresentation& Presentation(int32_t id) { return *manager.FindPresentation(id); }

    std::vector<uint8_t> Export(int32_t id, bool isPresentation, const Guid* rootId = nullptr)
    {
        // The fourth argument is fixed at 1, which leaves out library assets that no instance
        // uses. Tests that want the others call ExportPresentation themselves. A null rootId
        // exports the whole presentation.
        return WrittenBytes(
            [&](OutputStream& output) { manager.ExportPresentation(id, &output, isPresentation, 1, rootId); });
    }

    int32_t Load(const std::vector<uint8_t>& bytes)
    {
        // Parses into a new presentation, so the original stays untouched for comparison.
        const int32_t id = manager.CreatePresentation();
        MemoryInput input(bytes);
        Guid document;
        manager.ParseInto(&document, id, &input.stream, u"memory", nullptr, false, nullptr, nullptr);
        return id;
    }

    // Walks both trees side by side; `pairs` maps each original instance to
    // its loaded counterpart.
    void ExpectSameTree(VAsset& expected, VAsset& actual, std::map<VAsset*, VAsset*>& pairs)
    {
        // The traces stack up with the recursion, so a failure message shows the path of instance
        // names from the root.
        SCOPED_TRACE(::testing::Message() << "instance " << Utf16ToUtf8Lossy(expected.GetName().View()));
        // Must be recorded before the time parent check and before going down: a child whose time
        // parent is one of its ancestors finds the counterpart here.
        pairs[&expected] = &actual;
        EXPECT_EQ(actual.GetTypeCode(), expected.GetTypeCode());
        EXPECT_EQ(actual.GetName(), expected.GetName());
        EXPECT_TRUE(SameValues(ReadState(expected.GetTypeCode(), *expected.GetPublishable()),
                               ReadState(actual.GetTypeCode(), *actual.GetPublishable())));
        EXPECT_EQ(actual.GetTimeAspect().GetStart(), expected.GetTimeAspect().GetStart());
        EXPECT_EQ(actual.GetTimeAspect().GetDuration(), expected.GetTimeAspect().GetDuration());
        VAsset* expectedTimeParent = TimeParentOf(expected);
        if (expectedTimeParent) {
            // Pointers of two presentations cannot be compared directly, so the expected parent is
            // translated through the map. A parent not yet visited would give null here, so the
            // check relies on time parents coming earlier in the walk.
            EXPECT_EQ(TimeParentOf(actual), pairs[expectedTimeParent]);
        }
        // An assertion rather than an expectation: it leaves this level before the loop could ask
        // for a child the loaded instance lacks.
        ASSERT_EQ(actual.GetAssetChildCount(), expected.GetAssetChildCount());
        for (int32_t i = 0; i < expected.GetAssetChildCount(); ++i)
            ExpectSameTree(*expected.GetAssetChild(i), *actual.GetAssetChild(i), pairs);
    }

    // The decoded data behind each loaded instance's library asset.
    static void ExpectDecodedItems(CPresentation& loaded)
    {
        std::map<uint32_t, int32_t> seen;
        CLibrary& library = *loaded.GetLibrary();
        for (VAsset* asset : library.AssetsInIdOrder()) {
            IAssetComponent* component = asset->GetComponent();
            ASSERT_NE(component, nullptr);
            // Counted before the type checks, so components without a branch below, such as lights
            // or groups, are still covered by the totals at the end.
            ++seen[component->GetTypeCode()];
            if (auto* model = dynamic_cast<CModel*>(component)) {
                EXPECT_GT(model->GetModelBuffer().GetMesh().IndexCount(), 0u);
            } else if (auto* image = dynamic_cast<CImage*>(component)) {
                // Either form of pixel data will do, plain source or compressed.
                EXPECT_TRUE(image->GetImageBuffer()->HasSource() || image->GetImageBuffer()->HasCompressed());
            } else if (auto* behavior = dynamic_cast<CBehavior*>(component)) {
                EXPECT_NE(behavior->GetScriptText().Find(u"spin();"), -1);
            } else if (auto* sound = dynamic_cast<CSound*>(component)) {
                const uint8_t* bytes = nullptr;
                int32_t count = 0;
                sound->GetSoundData(&bytes, &count);
                EXPECT_GT(count, 44);
            } else if (auto* track = dynamic_cast<CAnimationTrack*>(component)) {
                float value = 0.0f;
                // Asserted because `value` means something only when the curve could be evaluated
                // at time 400.
                ASSERT_TRUE(track->GetKeyCurve()->Evaluate(400, value));
                EXPECT_EQ(value, 5.0f);
            }
        }
        // A type that never turned up reads as 0 from the map and fails. A count above 1 would
        // mean that loading had made separate assets for instances that share one, such as the two
        // placements of the behavior.
        for (uint32_t typeCode : {kTypeLayer, kTypeCamera, kTypeLight, kTypeGroup, kTypeModel, kTypeMaterial,
                                  kTypeImage, kTypeBehavior, kTypeAnimationTrack, kTypeSound, kTypeMusic})
            EXPECT_EQ(seen[typeCode], 1) << std::hex << typeCode;
    }

    // Declared before the manager so that it is destroyed after it.
    QuietPresentationEnvironment environment;
    CPresentationManager manager;
    int32_t original = 0;
};

// Joins the fixture with the encoding parameter, so the tests with one fixed encoding can use the
// fixture alone.
class ExportTest : public ExportFixture, public ::testing::WithParamInterface<Encoding> {};

TEST_P(ExportTest, ExportsLoadBackAndExportToTheSameBytes)
{
    ExportablePresentation::Build(Presentation(original));
    const std::vector<uint8_t> first = Export(original, GetParam().isPresentation);
    const int32_t loaded = Load(first);
    // Stops here if loading failed, before the trees below are dereferenced.
    ASSERT_TRUE(Presentation(loaded).IsReady());

    CPresentation& before = Presentation(original);
    CPresentation& after = Presentation(loaded);
    EXPECT_EQ(after.GetName(), before.GetName());
    EXPECT_EQ(after.GetPresentationSize().right, 800);
    EXPECT_EQ(after.GetPresentationSize().bottom, 600);
    EXPECT_EQ(after.GetBorderColor(), before.GetBorderColor());
    EXPECT_EQ(after.GetScaleMode(), before.GetScaleMode());

    VAsset* rootBefore = before.FindInstance(CPresentation::RootGuid());
    VAsset* rootAfter = after.FindInstance(CPresentation::RootGuid());
    ASSERT_NE(rootAfter, nullptr);
    std::map<VAsset*, VAsset*> pairs;
    ExpectSameTree(*rootBefore, *rootAfter, pairs);
    // Thirteen instances: the root scene, the layer with its ten descendants, and the behavior
    // placed beside the layer. It also shows that the walk reached all of them.
    EXPECT_EQ(pairs.size(), 13u);
    ExpectDecodedItems(after);

    const std::vector<uint8_t> second = Export(loaded, GetParam().isPresentation);
    // Stricter than the tree walk: the order of elements and the ids must survive loading too, or
    // the bytes would differ.
    EXPECT_EQ(second, first);
}

// The last argument turns each name into part of the test name, so names must be unique and use
// only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Encodings, ExportTest,
                         ::testing::Values(Encoding{"presentation", true}, Encoding{"project", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFixture, AnAttributeWithoutFileTagIsSkippedAndLogged)
{
    ExportablePresentation::Build(Presentation(original), 3);
    // Has to be in place before the export, whose messages it collects.
    ScopedCapturingLog log;
    // Declared outside the macro below, whose statement has a scope of its own, because the bytes
    // are loaded afterwards.
    std::vector<uint8_t> bytes;
    ASSERT_NO_THROW(bytes = Export(original, true));
    const auto entries = log.Entries();
    // Both texts must stand in the same entry, so an unrelated message that happens to contain the
    // number is not enough.
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.text.find("106") != std::string::npos && entry.text.find("no file tag") != std::string::npos;
    }));
    const int32_t loaded = Load(bytes);
    EXPECT_TRUE(Presentation(loaded).IsReady());
    // Only the attribute is dropped: the asset "Paint" is still written and found by name.
    EXPECT_NE(Presentation(loaded).GetLibrary()->FindByName(u"Paint"), nullptr);
}

TEST_F(ExportFixture, TheRootSceneKeepsItsTimeWindow)
{
    ExportablePresentation::Build(Presentation(original));
    VAsset* root = Presentation(original).FindInstance(CPresentation::RootGuid());
    // Changed after the build to an unusual length, so the reloaded value has to come from the
    // file.
    root->GetTimeAspect().SetDuration(654321);
    const int32_t loaded = Load(Export(original, true));
    VAsset* reloaded = Presentation(loaded).FindInstance(CPresentation::RootGuid());
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetTimeAspect().GetDuration(), 654321);
    EXPECT_EQ(reloaded->GetTimeAspect().GetStart(), root->GetTimeAspect().GetStart());
}

TEST_F(ExportFixture, TheFormHoldsOneComponentPerAssetAndOneStatePerInstance)
{
    ExportablePresentation::Build(Presentation(original));
    // Stops at the form instead of loading a presentation, which lets the test count what the file
    // itself contains.
    const std::unique_ptr<CanonicalForm> form = ReadPresentationBytes(Export(original, false));
    CFBase* root = nullptr;
    form->GetRoot(&root);
    ASSERT_NE(root, nullptr);
    // The three parts are found by position: components first, then contexts, then the library.
    CFBase& components = *root->GetChild(0);
    CFBase& contexts = *root->GetChild(1);
    CFBase& library = *root->GetChild(2);
    // Two instances of the behavior, one component object.
    EXPECT_EQ(CountWhere(components, [](CFBase& node) { return IsOfType(node, kObject, kTypeBehavior); }), 1);
    EXPECT_EQ(CountWhere(contexts, [](CFBase& node) { return IsOfType(node, kObject, kTypeBehavior); }), 2);
    // One link per instance except the root scene: 13 - 1 = 12.
    EXPECT_EQ(CountWhere(contexts, [](CFBase& node) { return node.GetType() == kObjectLink; }), 12);
    // One library item per buffer, referred to by its component object; the
    // streamed music has none.
    EXPECT_EQ(CountWhere(library, [](CFBase& node) { return node.GetType() == kLibraryItem; }), 5);
    // Matches the five library items counted above, one reference for each.
    EXPECT_EQ(CountWhere(components, [](CFBase& node) { return node.HasAttribute(kAttrDataId); }), 5);
    // The components nest as their assets do: one layer at the top.
    int32_t top = 0;
    // Two levels lie between the components part and the topmost component, hence the two steps
    // down.
    components.GetChild(0)->GetChild(0)->GetChildCount(&top);
    EXPECT_EQ(top, 1);
}

TEST_F(ExportFixture, EveryLibraryAssetIsWrittenUnlessOnlyTheUsedOnesAreAsked)
{
    ExportablePresentation::Build(Presentation(original));
    CAsset* spare = nullptr;
    // Registered in the library below but never instantiated, which is what makes it unused.
    ASSERT_EQ(CComponentFactory::Instance().Create(kTestPlayerId, kTestPresentationId, kTypeLight, &spare), S_OK);
    spare->SetName(u"Spare");
    Presentation(original).GetLibrary()->RegisterComponent(spare);
    // With flag 1 the spare light is left out, with 0 it is written. "Spin" has instances, so it
    // must be there both times.
    for (const auto& [flag, written] : {std::pair{1, false}, std::pair{0, true}}) {
        // Names the flag in a failure message, since both passes run the same lines.
        SCOPED_TRACE(flag);
        const std::vector<uint8_t> bytes = WrittenBytes(
            [&, flag = flag](OutputStream& output) { manager.ExportPresentation(original, &output, true, flag, nullptr); });
        const int32_t loaded = Load(bytes);
        EXPECT_TRUE(Presentation(loaded).IsReady());
        EXPECT_EQ(Presentation(loaded).GetLibrary()->FindByName(u"Spare") != nullptr, written);
        EXPECT_NE(Presentation(loaded).GetLibrary()->FindByName(u"Spin"), nullptr);
    }
    // A component left as made carries its type, its id and its name only.
    const std::unique_ptr<CanonicalForm> form = ReadPresentationBytes(
        WrittenBytes([&](OutputStream& output) { manager.ExportPresentation(original, &output, false, 0, nullptr); }));
    CFBase* root = nullptr;
    form->GetRoot(&root);
    std::vector<CFBase*> nodes;
    Collect(*root->GetChild(0), nodes);
    // Attribute 23 holds the name. Nodes without it are passed over first, because reading it from
    // them would raise.
    const auto found = std::find_if(nodes.begin(), nodes.end(), [](CFBase* node) {
        return node->HasAttribute(23) && node->GetAttribute(23).AsString() == WideString(u"Spare");
    });
    // Must hold before `found` is dereferenced.
    ASSERT_NE(found, nodes.end());
    int32_t count = 0;
    (*found)->GetAttributeCount(&count);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        (*found)->GetAttributeAt(i, id);
        ids.push_back(id);
    }
    // Compares number and order as well as the ids, so one extra attribute on an unchanged
    // component fails the test.
    EXPECT_EQ(ids, (std::vector<int32_t>{kAttrTypeCode, kAttrObjectId, 23}));
}

TEST_F(ExportFixture, ASubtreeNamesItsRootAndTheRootsTimeParent)
{
    ExportablePresentation::Build(Presentation(original));
    VAsset* layer = ExportablePresentation::LayerInstance(Presentation(original));
    ASSERT_NE(layer, nullptr);
    // A local copy, because the export takes the root id by pointer.
    const Guid layerId = layer->GetId();
    const std::unique_ptr<CanonicalForm> form = ReadPresentationBytes(Export(original, false, &layerId));
    CFBase* root = nullptr;
    form->GetRoot(&root);
    ASSERT_NE(root, nullptr);
    // For a subtree the document carries the id of the layer, and as parent the id of its time
    // parent, here the root scene.
    EXPECT_EQ(root->GetAttribute(kAttrDocumentId).AsGuid(), layerId);
    EXPECT_EQ(root->GetAttribute(kAttrDocumentParentId).AsGuid(), CPresentation::RootGuid());
    // The layer and its ten descendants; neither the root scene nor the
    // behavior placed beside the layer.
    EXPECT_EQ(CountWhere(*root->GetChild(1), [](CFBase& node) { return node.GetType() == kObjectLink; }), 11);
    EXPECT_EQ(CountWhere(*root->GetChild(1), [](CFBase& node) { return IsOfType(node, kObject, kTypeScene); }), 0);
}

TEST_F(ExportFixture, AFailedExportWritesNothing)
{
    ExportablePresentation::Build(Presentation(original));
    CPresentation& presentation = Presentation(original);
    // Placed in the structure but never in presentation time.
    VAsset* loose = presentation.GetLibrary()->Instantiate(presentation.GetLibrary()->FindByName(u"Camera"),
                                                           presentation.GetAssetMediator(), true);
    ExportablePresentation::LayerInstance(presentation)->GetAssetNode().AttachAssetChild(&loose->GetAssetNode());
    const Guid looseId = loose->GetId();
    // An id that no instance of the built presentation has.
    const Guid unknown(0x99, 9, 9, 9);
    struct Case {
        const char* name;
        const Guid* rootId;
    };
    // The third case passes no root, so the export covers everything and meets the loose camera
    // inside the tree. The second asks for that camera directly.
    for (const Case& test : {Case{"unknown root", &unknown}, Case{"instance outside time", &looseId},
                             Case{"whole presentation with it", nullptr}}) {
        SCOPED_TRACE(test.name);
        std::vector<uint8_t> bytes;
        bytes = WrittenBytes([&](OutputStream& output) {
            // The exception is caught inside the callback, so WrittenBytes returns normally and
            // its result can be examined.
            EXPECT_TRUE(RaisesQVException([&] { manager.ExportPresentation(original, &output, true, 1, test.rootId); },
                                          E_FAIL, u"Core\\TransM\\Transmogrifier"));
        });
        // Not even a header may have gone out, so the error has to come before the first byte
        // reaches the stream.
        EXPECT_TRUE(bytes.empty());
    }
}

TEST_F(ExportFixture, AnUnregisteredPresentationCannotBeExported)
{
    // 100 above the only id in use, so the manager knows no such presentation. The error comes
    // from the manager's lookup, with its own code and source, before the exporter takes part.
    EXPECT_TRUE(RaisesQVException([&] { Export(original + 100, true); }, static_cast<HRESULT>(0x800457E7),
                                  u"Core\\Component\\PresentationManager"));
}

TEST_F(ExportFixture, ALocalFileIsReplacedOnlyByAWholeExport)
{
    ExportablePresentation::Build(Presentation(original));
    TempDirectory directory;
    const std::filesystem::path path = directory.WriteFile("show.qx", "previous contents");
    std::u16string text;
    // The URL is built from the native path and needs UTF-16 for WideString.
    ASSERT_TRUE(TryUtf8ToUtf16("file://" + path.string(), text));
    const WideString url(text.c_str());
    // Counts what lies in the directory. It must stay at 1, so neither a failed nor a finished
    // export may leave a temporary file beside the target.
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(directory.GetPath()),
                             std::filesystem::directory_iterator());
    };

    const Guid unknown(0x99, 9, 9, 9);
    // Fails on the unknown root. The old contents must survive, so the target cannot be opened for
    // writing before the export has succeeded.
    EXPECT_TRUE(RaisesQVException([&] { manager.ExportToUrl(original, url, true, 1, &unknown); }, E_FAIL,
                                  u"Core\\TransM\\Transmogrifier"));
    EXPECT_EQ(TempDirectory::ReadFile(path), "previous contents");
    EXPECT_EQ(entries(), 1);

    manager.ExportToUrl(original, url, true, 1, nullptr);
    // The same export written to memory, with the same flags, serves as the reference for the
    // file.
    const std::vector<uint8_t> expected = Export(original, true);
    EXPECT_EQ(TempDirectory::ReadFile(path), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(entries(), 1);
}

} // namespace
