/*
 * Loads complete presentation files through CPresentationManager and checks what the presentation
 * holds afterwards. StandardFile writes one small valid file, and a Breakage changes chosen parts
 * of it, so each failing case differs from a file that loads. LoadTest sets up the manager, a
 * presentation and fake interpreters; its Load feeds the bytes in and returns the result that
 * RecordingSink was given. The tests then look at the library's assets, the instances made from
 * the time context, the kept snapshot and the recorded events.
 */
#include "Common/Code/Utf8.h"
#include "Core/Library/Library.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationEnvironment.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/TransM/LoadProgressSink.h"
#include "Core/TransM/PresentationFileFormat.h"
#include "Core/TransM/TimeContextMap.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/VAsset.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "tests/support/QuietEnvironment.h"
#include "tests/support/ChunkStreams.h"
#include "tests/support/FakeInterpreters.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/PresentationFileBuilder.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/PresentationTestComponents.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace f = fixture;

namespace {
const Guid kContext = IdOf(100);
const Guid kLayer = IdOf(1);
const Guid kCamera = IdOf(2);
const Guid kLight = IdOf(3);
const Guid kGroup = IdOf(4);
const Guid kOrphan = IdOf(9);
// No object or state is ever written with this id, which is what makes an object linked to it an
// orphan.
const Guid kMissingParent = IdOf(77);
const Guid kBehaviorItem = IdOf(50);
// The library item holds a behavior file; the builder decodes it too.
const std::vector<uint8_t> kItemBytes = PlainBehaviorFile();

// Records the callbacks of a load in order. Nothing is cleared between loads, so a test that loads
// more than once and looks at events or cause has to assign a new sink first.
class RecordingSink : public LoadProgressSink {
public:
    void OnProgress(int32_t kind, uint32_t count, uint32_t total) override { progress.emplace_back(kind, count, total); }
    void OnStarted(HRESULT result) override { events.push_back("started " + std::to_string(result)); }
    void OnReady(HRESULT result) override { events.push_back("ready " + std::to_string(result)); }
    void OnComplete(HRESULT result) override
    {
        events.push_back("complete");
        completed = result;
    }
    void OnFailureCause(const char16_t* why) override { cause = Utf16ToUtf8Lossy(why ? why : u""); }

    std::vector<std::tuple<int32_t, uint32_t, uint32_t>> progress;
    std::vector<std::string> events;
    // Starts at 1, which is neither S_OK nor negative, so a load that never reports completion
    // fails the success checks and the failure checks alike.
    HRESULT completed = 1;
    std::string cause;
};

// What a test may break in the standard fixture.
struct Breakage {
    bool noFormatMarker = false;
    // Written as a single character, '0' plus this number, so only 0 to 9 give a digit.
    int16_t formatMarker = 1;
    // With 2, the library is left out of the count and of the file, so the file stays well formed
    // and lacks only that element.
    uint32_t documentChildren = 3;
    // Raises the list's announced count without writing more objects, so the count promises a
    // component that never comes.
    uint32_t extraAnnouncedComponents = 0;
    int32_t layerTypeCode = static_cast<int32_t>(kTypeLayer);
    bool itemWithSource = false;
    int32_t itemTypeCode = static_cast<int32_t>(kTypeBehavior);
    // The group's component is the library item's.
    bool groupUsesItem = false;
    // The context's child count drops to 1 as well, so the missing link list is the only thing
    // wrong.
    bool contextWithoutLinks = false;
    // The context's object states by index: the standard six, then (6) the
    // orphan again from another source. Empty: the six in order.
    std::vector<size_t> stateOrder;
};

// Leaves the element open so that further records and child objects can follow; the caller must
// close it with End. A null name writes no name record at all.
void Object(PresentationFileBuilder& file, uint32_t children, int32_t typeCode, const Guid& id, const char16_t* name)
{
    file.Begin(f::kObject, children).Long(f::kTypeCode, typeCode).Id(f::kObjectId, id);
    if (name)
        file.Text(f::kName, name);
}

// A root scene holding a layer with a camera, a light and a group; one time
// context placing them all (and one object whose parent is missing); one
// embedded behavior in the library.
std::vector<uint8_t> StandardFile(const Breakage& broken = {}, uint32_t total = 0)
{
    // Inline ids: an id table makes new ids on reading.
    PresentationFileBuilder file(PresentationFileBuilder::Ids::Inline);
    if (total)
        file.HeaderWithTotal(total);
    else
        file.Header();
    file.Begin(f::kDocument, broken.documentChildren);
    if (!broken.noFormatMarker)
        file.U16(f::kFormatMarker, static_cast<uint16_t>(u'0' + broken.formatMarker));
    file.Text(f::kName, u"Demo").Long(3019, 640).Long(3020, 480);
    file.Begin(f::kComponentSection, 1).Begin(f::kComponentTree, 1);
    file.Begin(f::kList, 1 + broken.extraAnnouncedComponents);
    Object(file, 1, static_cast<int32_t>(kTypeScene), RootId(), nullptr);
    // The layer stays open while the camera, light and group are written and closed inside it,
    // matching its child count of 3.
    Object(file, 3, broken.layerTypeCode, kLayer, u"Layer");
    Object(file, 0, static_cast<int32_t>(kTypeCamera), kCamera, u"Camera");
    file.End();
    Object(file, 0, static_cast<int32_t>(kTypeLight), kLight, u"Light");
    file.End();
    Object(file, 0, static_cast<int32_t>(kTypeGroup), kGroup, u"Group");
    if (broken.groupUsesItem)
        file.Id(f::kDataId, kBehaviorItem);
    file.End();
    // Closes the layer, scene, list, tree and section.
    file.End().End().End().End().End();

    file.Begin(f::kTimeContextList, 1);
    file.Begin(f::kTimeContext, broken.contextWithoutLinks ? 1 : 2).Id(f::kObjectId, kContext);
    file.Id(f::kTimeOwnerId, RootId()).Long(f::kStartTime, 0).Long(f::kEndTime, 100000);
    // Each entry is object id, source id and type. Entries 5 and 6 share the orphan's id but
    // differ in source, so a test can tell which of the two was kept. Entry 6 is written only when
    // stateOrder asks for it.
    const std::vector<std::tuple<Guid, Guid, uint32_t>> states = {
        {RootId(), RootId(), kTypeScene}, {kLayer, kLayer, kTypeLayer}, {kCamera, kCamera, kTypeCamera},
        {kLight, kLight, kTypeLight},     {kGroup, kGroup, kTypeGroup}, {kOrphan, kGroup, kTypeGroup},
        {kOrphan, kMissingParent, kTypeGroup}};
    std::vector<size_t> order = broken.stateOrder;
    if (order.empty())
        order = {0, 1, 2, 3, 4, 5};
    file.Begin(f::kList, static_cast<uint32_t>(order.size()));
    for (const size_t at : order)
        file.ObjectState(std::get<0>(states.at(at)), std::get<1>(states.at(at)), std::get<2>(states.at(at)));
    file.End();
    if (!broken.contextWithoutLinks) {
        // Each link names an object and its parent. The root scene has no link, which is why six
        // states come with five links.
        file.Begin(f::kLinkList, 5);
        file.ObjectLink(kLayer, RootId(), kTypeLayer);
        file.ObjectLink(kCamera, kLayer, kTypeCamera);
        file.ObjectLink(kLight, kLayer, kTypeLight);
        file.ObjectLink(kGroup, kLayer, kTypeGroup);
        file.ObjectLink(kOrphan, kMissingParent, kTypeGroup);
        file.End();
    }
    file.End().End();

    // The library is the document's third child, so it is written only if the count announced
    // above leaves room for it.
    if (broken.documentChildren > 2) {
        file.Begin(f::kLibrary, 1).Begin(f::kLibraryItem, 0);
        file.Long(f::kTypeCode, broken.itemTypeCode).Id(f::kObjectId, kBehaviorItem);
        if (broken.itemWithSource)
            file.Id(f::kSourceObjectId, kLayer);
        file.Blob(f::kEmbeddedData, kItemBytes).End().End();
    }
    file.End();
    return file.Bytes();
}

// Member order matters: scopedRegistry refers to registry, and the manager is given a pointer to
// environment, so the things referred to are declared first and outlive their users. presentation
// points to an object that the manager looks up and destroys; after DestroyAll it must be looked
// up again.
class LoadTest : public ::testing::Test {
protected:
    LoadTest()
    {
        manager.SetOwner(4, &environment);
        id = manager.CreatePresentation();
        presentation = manager.FindPresentation(id);
    }
    // Runs before any member is destroyed, so the presentations go while the environment, the
    // registry and the sink still exist.
    ~LoadTest() override { manager.DestroyAll(); }

    // The reader and the stream are locals, so the load has to finish inside ParseInto. The
    // outcome is not a return value but what the sink was told through OnComplete.
    HRESULT Load(const std::vector<uint8_t>& bytes, bool keepSnapshot = false)
    {
        BufferedMemoryReader memory;
        memory.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
        DataInputStream stream(&memory);
        Guid document;
        manager.ParseInto(&document, id, &stream, u"file:///demo.qx", &sink, keepSnapshot, nullptr, nullptr);
        return sink.completed;
    }
    int32_t AssetCount() const
    {
        const CLibrary* library = presentation->GetLibrary();
        return static_cast<int32_t>(library->GetAssetCount());
    }

    // Only behaviors have an interpreter here. The failure tests rely on that when they change the
    // library item to an image.
    FakeInterpreterRegistry registry{{{u"application/x-qv-behavior", u"", kTypeBehavior}}};
    ScopedInterpreterRegistry scopedRegistry{registry};
    ScopedBufferedCreator behaviors{kTypeBehavior, true};
    QuietPresentationEnvironment environment;
    CPresentationManager manager;
    RecordingSink sink;
    int32_t id = 0;
    CPresentation* presentation = nullptr;
};

TEST_F(LoadTest, AFileBecomesAssetsDecodedItemsAndInstances)
{
    // The log capture has to exist before the load, because the orphan is reported while loading.
    ScopedCapturingLog log;
    ASSERT_EQ(Load(StandardFile()), S_OK);
    EXPECT_EQ((std::vector<std::string>{"started 0", "ready 0", "complete"}), sink.events);

    EXPECT_EQ(presentation->GetName(), u"Demo");
    EXPECT_EQ(presentation->GetPresentationSize().right, 640);
    EXPECT_EQ(presentation->GetPresentationSize().bottom, 480);

    // Data objects and virtual assets, linked as the tree was written.
    CLibrary* library = presentation->GetLibrary();
    // Scene, layer, camera, light and group. The orphan appears only in the time context and the
    // library item is found as a cached component, so neither adds to the five.
    EXPECT_EQ(AssetCount(), 5);
    ASSERT_NE(library->FindAsset(kLayer), nullptr);
    EXPECT_EQ(library->FindAsset(kLayer)->GetName(), u"Layer");
    EXPECT_EQ(library->GetChildCount(kLayer), 3);
    EXPECT_EQ(library->GetChildCount(RootId()), 1);
    EXPECT_EQ(library->FindAsset(kGroup)->GetTypeCode(), kTypeGroup);

    // The embedded item went through the coordinator to its interpreter.
    EXPECT_NE(library->FindCachedComponent(kBehaviorItem), nullptr);
    // The item must be read exactly once, and its bytes must arrive unchanged.
    ASSERT_EQ(FakeInterpreter::Reads().size(), 1u);
    EXPECT_EQ(FakeInterpreter::Reads()[0], kItemBytes);

    // The time context made instances under the root scene.
    EXPECT_TRUE(presentation->IsReady());
    VAsset* layer = presentation->FindInstance(kLayer);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetAssetParent(), presentation->FindInstance(RootId()));
    ASSERT_NE(presentation->FindInstance(kCamera), nullptr);
    EXPECT_EQ(presentation->FindInstance(kCamera)->GetAssetParent(), layer);

    // The object whose parent is missing is reported and dropped.
    EXPECT_EQ(presentation->FindInstance(kOrphan), nullptr);
    bool orphanLogged = false;
    for (const auto& entry : log.Entries())
        orphanLogged |= entry.text.find("ERROR: This presentation contains orphan assets.") != std::string::npos;
    EXPECT_TRUE(orphanLogged);
}

// The load hands its states to the kept snapshot rather than copying them:
// the snapshot must still hold every object with its values, and rebuild the
// same instances.
TEST_F(LoadTest, AKeptSnapshotHoldsTheLoadedStatesAndRebuildsThem)
{
    ASSERT_EQ(Load(StandardFile(), true), S_OK);
    const TimeContextMap& snapshot = presentation->GetLoadSnapshot();
    ASSERT_EQ(snapshot.size(), 1u);
    const TimeContextRecord& context = snapshot.begin()->second;
    // The orphan is among the six. It gets no instance, but its state stays in the snapshot.
    EXPECT_EQ(context.objects.size(), 6u);
    EXPECT_EQ(context.links.size(), 5u);
    for (const ObjectStateRecord& object : context.objects) {
        // Stays null if the snapshot has no object id, so a state whose values were lost fails the
        // comparison below.
        Guid stored;
        object.snapshot.ForEachValue([&](int32_t attribute, const DataValueRef& value) {
            if (attribute == kAttrObjectId)
                stored = value.AsGuid();
        });
        EXPECT_EQ(stored, object.objectId);
    }

    // Instances are looked up again after Reset, since pointers from before it may no longer be
    // valid. The last check shows that rebuilding does not use up the snapshot.
    presentation->Reset();
    VAsset* layer = presentation->FindInstance(kLayer);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetAssetParent(), presentation->FindInstance(RootId()));
    ASSERT_NE(presentation->FindInstance(kCamera), nullptr);
    EXPECT_EQ(presentation->FindInstance(kCamera)->GetAssetParent(), layer);
    EXPECT_EQ(presentation->GetLoadSnapshot().begin()->second.objects.size(), 6u);
}

// A context's objects may come in any order, the root's (the highest id)
// often first, and an id may come twice: the snapshot holds each id once,
// in id order, with the values of its first record.
TEST_F(LoadTest, ObjectStatesInAnyOrderLandInIdOrderAndTheFirstOfAnIdStays)
{
    // The expected source depends on which orphan entry comes first: in the fourth case 5 comes
    // before 6, so kGroup stays; in the last two 6 comes before 5, so kMissingParent stays.
    const struct {
        std::vector<size_t> order;
        Guid orphanSource;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5}, kGroup},
        {{1, 2, 3, 4, 5, 0}, kGroup},
        {{5, 4, 3, 2, 1, 0}, kGroup},
        {{0, 3, 1, 5, 2, 6, 4}, kGroup},
        {{0, 6, 1, 2, 3, 4, 5}, kMissingParent},
        {{0, 1, 2, 3, 4, 6, 5}, kMissingParent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.order));
        // Each case gets a new presentation, so the objects of one order cannot hide a fault in
        // the next.
        manager.DestroyAll();
        id = manager.CreatePresentation();
        presentation = manager.FindPresentation(id);
        Breakage order;
        order.stateOrder = c.order;
        ASSERT_EQ(Load(StandardFile(order), true), S_OK);
        const ObjectStateList& objects = presentation->GetLoadSnapshot().begin()->second.objects;
        std::vector<Guid> ids;
        for (const ObjectStateRecord& object : objects)
            ids.push_back(object.objectId);
        // The ids are 1, 2, 3, 4, 9 and then the root. There are six even when seven states were
        // written, because the orphan's second record adds nothing.
        EXPECT_EQ(ids, (std::vector<Guid>{kLayer, kCamera, kLight, kGroup, kOrphan, RootId()}));
        const ObjectStateRecord* orphan = objects.Find(kOrphan);
        ASSERT_NE(orphan, nullptr);
        EXPECT_EQ(orphan->sourceId, c.orphanSource);
        ASSERT_NE(presentation->FindInstance(kCamera), nullptr);
        // Parents must be right even when the camera's state comes before the layer's, as in the
        // reversed order.
        EXPECT_EQ(presentation->FindInstance(kCamera)->GetAssetParent(), presentation->FindInstance(kLayer));
    }
}

TEST_F(LoadTest, LoadFromUrlResolvesAgainstTheBaseUrl)
{
    TempDirectory directory;
    const std::vector<uint8_t> bytes = StandardFile();
    // The size is passed along because the file contains zero bytes, at which a plain C string
    // would end.
    directory.WriteFile("demo.qx", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The closing slash makes the directory part of the base; without it, resolving a relative
    // name would replace the last path segment.
    manager.SetBaseUrl(WideString(("file://" + directory.GetPath().string() + "/").c_str()));
    Guid document;
    manager.LoadFromUrl(&document, id, WideString(u"demo.qx"), &sink, false, nullptr, nullptr);
    EXPECT_EQ(sink.completed, S_OK);
    EXPECT_TRUE(presentation->IsReady());
    EXPECT_EQ(AssetCount(), 5);
}

TEST_F(LoadTest, LoadFromUrlRefusesWhatCannotBeOpened)
{
    TempDirectory directory;
    manager.SetBaseUrl(WideString(("file://" + directory.GetPath().string() + "/").c_str()));
    // A missing file and two schemes that cannot be opened must all give the same code. It is
    // thrown to the caller, so reaching ADD_FAILURE means the URL was accepted.
    for (const char16_t* url : {u"missing.qx", u"ftp://127.0.0.1/demo.qx", u"nothing://x"}) {
        Guid document;
        try {
            manager.LoadFromUrl(&document, id, WideString(url), &sink, false, nullptr, nullptr);
            ADD_FAILURE() << Utf16ToUtf8Lossy(url);
        } catch (const CQVExceptionClass& e) {
            EXPECT_EQ(e.GetCode(), MakeHResult(0x800457E6u)) << Utf16ToUtf8Lossy(url);
        }
    }
    EXPECT_FALSE(presentation->IsReady());
    EXPECT_EQ(AssetCount(), 0);
}

TEST_F(LoadTest, ProgressReachesTheSinkOnlyAtHundredsAndAtTheTotal)
{
    const uint32_t total = 50;
    ASSERT_EQ(Load(StandardFile({}, total)), S_OK);
    ASSERT_FALSE(sink.progress.empty());
    for (const auto& [kind, count, reportedTotal] : sink.progress) {
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(reportedTotal, total);
        // With a total of 50, a report at 50 passes as the total, and reports at 0, 100 or 200
        // pass as hundreds; one at 37 would fail.
        EXPECT_TRUE(count % 100 == 0 || count == total) << count;
    }
}

TEST_F(LoadTest, MalformedFilesFailCleanlyAndLeaveNothingBehind)
{
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
        // An expected value of 0 means that any failure code will do. It is used for the truncated
        // and the empty file, where only the failure itself is checked.
        HRESULT expected;
    };
    const std::vector<Case> cases = {
        {"no format marker", [] { return StandardFile({.noFormatMarker = true}); }, E_FAIL},
        {"format marker 2", [] { return StandardFile({.formatMarker = 2}); }, MakeHResult(0x80044270u)},
        {"no library element", [] { return StandardFile({.documentChildren = 2}); }, MakeHResult(0x80044270u)},
        {"component announced but missing", [] { return StandardFile({.extraAnnouncedComponents = 1}); },
         MakeHResult(0x80044270u)},
        {"type without tables", [] { return StandardFile({.layerTypeCode = 0x3000001}); },
         MakeHResult(0x80044276u)},
        {"library item with a source", [] { return StandardFile({.itemWithSource = true}); },
         MakeHResult(0x80044270u)},
        {"library item without interpreter", [] { return StandardFile({.itemTypeCode = kTypeImage}); },
         MakeHResult(0x80042EE2u)},
        {"context without link list", [] { return StandardFile({.contextWithoutLinks = true}); },
         MakeHResult(0x80044273u)},
        {"truncated", [] { const auto b = StandardFile(); return std::vector<uint8_t>(b.begin(), b.begin() + 200); },
         0},
        {"empty", [] { return std::vector<uint8_t>(); }, 0},
    };
    // With a creator for images in place, the image item fails for lack of an interpreter and not
    // for lack of a component to hold it.
    ScopedBufferedCreator images{kTypeImage, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = RecordingSink();
        // All cases load into the same presentation, with no reset in between, so anything a
        // failed load left behind would show in the counts below or spoil the good load at the
        // end.
        const HRESULT result = Load(c.bytes());
        if (c.expected != 0) {
            EXPECT_EQ(result, c.expected);
        }
        EXPECT_LT(result, 0);
        // A ready event carrying a failure code is allowed; only a successful one would be wrong.
        EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "ready 0"), 0);
        EXPECT_EQ(AssetCount(), 0);
        EXPECT_EQ(presentation->GetLibrary()->GetCacheSize(), 0u);
        EXPECT_FALSE(presentation->IsReady());
    }
    // A good file still loads into the same presentation afterwards.
    sink = RecordingSink();
    EXPECT_EQ(Load(StandardFile()), S_OK);
    EXPECT_TRUE(presentation->IsReady());
}
// A library item that cannot be read fails the load with the reader's code;
// the cause names the component whose item it is, by kind and name.
TEST_F(LoadTest, AnItemThatCannotBeReadIsNamedInTheCause)
{
    const struct {
        const char* name;
        Breakage broken;
        const char* says;
    } cases[] = {
        {"an item the group uses", {.itemTypeCode = kTypeImage, .groupUsesItem = true},
         "the image Group cannot be read: "},
        {"an item no component uses", {.itemTypeCode = kTypeImage}, "the image that no component names cannot be read: "},
    };
    ScopedBufferedCreator images{kTypeImage, true};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink = RecordingSink();
        EXPECT_EQ(Load(StandardFile(c.broken)), MakeHResult(0x80042EE2u));
        EXPECT_TRUE(sink.cause.starts_with(c.says)) << sink.cause;
        // No reader serves the item's type: the cause says where that was found.
        EXPECT_NE(sink.cause.find("(Core\\UCXLib\\UCXInterpreterCache, line "), std::string::npos) << sink.cause;
    }
}
} // namespace
