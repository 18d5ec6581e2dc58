/*
 * Checks how stored time context records become live instances in a CPresentation, and what Reset
 * and library removal do to them. The fixture fills `contexts` once; a test may add records before
 * it hands the map to MergeState, and then looks the instances up by id with FindInstance. A merge
 * leaves the presentation ready but suspended, so tests that count components under the root scene
 * call Play and Frame first. Time moves when a test changes `now`, which the presentation's clock
 * reads.
 */
#include "Core/Component/Scene.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/DataValueRef.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/PresentationTestComponents.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// AddObject stores a name in the snapshot under this key, and the merged instance then reports it
// as its own name.
constexpr int32_t kNameId = 23;
const Guid kContext = IdOf(100);
const Guid kDocument = IdOf(200);

// A loaded file as the loader leaves it: one time context held by the root
// with the root scene and two behaviors made from the library asset
// "Template", the second renamed by its snapshot, both linked under the
// root. The factory makes test components for behaviors.
class PresentationStateTest : public ::testing::Test {
protected:
    PresentationStateTest() : presentation([this] { return now; })
    {
        presentation.Init(2, nullptr, nullptr, nullptr, nullptr);
        presentation.SetViewport(Rect{0, 0, 320, 240});
        // The library is given a plain pointer, so `data` stays owned here and is destroyed when
        // the constructor ends; the tests still expect the name "Template" on instances later.
        std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeBehavior));
        data->SetName(u"Template");
        presentation.GetLibrary()->CreateAssetInstance(IdOf(50), u"", kTypeBehavior, Guid(), data.get());

        TimeContextRecord& context = contexts[kContext];
        // Set before the first AddObject or AddLink, because both copy this id from the context
        // into their record.
        context.contextId = kContext;
        context.timeOwnerId = RootId();
        context.start = 0;
        context.duration = 0x7FFFFFFF;
        AddObject(context, RootId(), kTypeScene, Guid(), nullptr);
        AddObject(context, IdOf(1), kTypeBehavior, IdOf(50), nullptr);
        AddObject(context, IdOf(2), kTypeBehavior, IdOf(50), u"Fresh");
        AddLink(context, IdOf(1), RootId());
        AddLink(context, IdOf(2), RootId());
        // The fixture adds no object with this id, so a merge has to cope with a link whose child
        // is absent. MergingAgainRemapsEveryIdButTheRoot adds the object.
        AddLink(context, kDocument, RootId());
    }
    ~PresentationStateTest() override { presentation.Teardown(); }

    // A null name leaves the snapshot empty, and the instance then shows the name of its library
    // asset; a given name overrides that.
    static void AddObject(TimeContextRecord& context, const Guid& id, uint32_t typeCode, const Guid& sourceId,
                          const char16_t* name)
    {
        ObjectStateRecord object;
        object.typeCode = typeCode;
        object.objectId = id;
        object.contextId = context.contextId;
        object.sourceId = sourceId;
        if (name) {
            DataValueRef value;
            value.SetString(name);
            object.snapshot.SetValue(kNameId, value);
        }
        context.objects.Add(std::move(object));
    }
    static void AddLink(TimeContextRecord& context, const Guid& child, const Guid& parent)
    {
        ObjectLinkRecord link;
        link.childId = child;
        link.parentId = parent;
        link.contextId = context.contextId;
        link.start = 0;
        link.end = 0x7FFFFFFF;
        context.links.push_back(link);
    }
    void Frame()
    {
        presentation.Tick(&renderContext, false, nullptr);
    }
    int32_t RootBehaviorCount() { return presentation.GetRootScene()->GetChildCount(kTypeBehavior); }

    // Declared before `presentation`, so it is in place when the constructor body runs and is
    // destroyed after the presentation.
    ScopedBufferedCreator behaviors{kTypeBehavior, false};
    int64_t now = 0;
    TimeContextMap contexts;
    RecordingRenderContext renderContext;
    CPresentation presentation;
};

TEST_F(PresentationStateTest, MergeBuildsSuspendedInstancesThatPlayIntoTheScene)
{
    Guid document;
    // MergeState returns the pointer it was given and writes the document's id through it. On a
    // first merge that id comes back unchanged.
    EXPECT_EQ(presentation.MergeState(&document, contexts, kDocument), &document);
    EXPECT_EQ(document, kDocument);
    EXPECT_TRUE(presentation.IsReady());
    EXPECT_EQ(presentation.GetPlayState(), CPresentation::kSuspended);

    VAsset* root = presentation.FindInstance(RootId());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->HeldComponent(), presentation.GetRootScene());
    VAsset* fromTemplate = presentation.FindInstance(IdOf(1));
    VAsset* fresh = presentation.FindInstance(IdOf(2));
    ASSERT_NE(fromTemplate, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fromTemplate->GetName(), u"Template");
    EXPECT_EQ(fresh->GetName(), u"Fresh");
    EXPECT_EQ(fromTemplate->GetAssetParent(), root);
    EXPECT_EQ(fresh->GetAssetParent(), root);

    presentation.ActivateScene(true);
    presentation.Play();
    now += 20;
    Frame();
    // Each instance gets its own copy of the library component.
    ASSERT_NE(fromTemplate->HeldComponent(), nullptr);
    EXPECT_NE(fromTemplate->HeldComponent(), fresh->HeldComponent());
    EXPECT_NE(fromTemplate->HeldComponent(), presentation.GetLibrary()->FindAsset(IdOf(50))->HeldComponent());
    // One behavior for each of the two behavior records; the link to kDocument has no object and
    // adds none.
    EXPECT_EQ(RootBehaviorCount(), 2);
    EXPECT_EQ(static_cast<CAsset*>(fresh->HeldComponent())->GetName(), u"Fresh");
}

TEST_F(PresentationStateTest, AnObjectWithoutLibraryAssetGetsADataObjectOfItsType)
{
    // The library holds IdOf(50) but not IdOf(60), so type, source id and name have to come from
    // the record itself. No link is added either, yet the instance is found by id.
    AddObject(contexts[kContext], IdOf(3), kTypeBehavior, IdOf(60), u"Alone");
    Guid document;
    presentation.MergeState(&document, contexts, kDocument);
    VAsset* alone = presentation.FindInstance(IdOf(3));
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetName(), u"Alone");
    EXPECT_EQ(alone->GetSourceId(), IdOf(60));
    EXPECT_EQ(alone->GetTypeCode(), static_cast<uint32_t>(kTypeBehavior));
}

TEST_F(PresentationStateTest, MergingAgainRemapsEveryIdButTheRoot)
{
    // With an object for kDocument, the new id that the second merge returns can be looked up as
    // an instance.
    AddObject(contexts[kContext], kDocument, kTypeBehavior, IdOf(50), nullptr);
    Guid first;
    presentation.MergeState(&first, contexts, kDocument);
    EXPECT_EQ(first, kDocument);
    VAsset* root = presentation.FindInstance(RootId());
    Guid second;
    presentation.MergeState(&second, contexts, kDocument);
    EXPECT_EQ(presentation.FindInstance(RootId()), root);
    EXPECT_NE(second, kDocument);
    VAsset* copy = presentation.FindInstance(second);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetSourceId(), IdOf(50));
    // Each merge links three objects under the root: IdOf(1), IdOf(2) and kDocument. The second
    // merge adds three copies under new ids to the same root, so 3 + 3 = 6.
    EXPECT_EQ(root->GetAssetChildCount(), 6);
}

TEST_F(PresentationStateTest, ResetReturnsToTheLoadedState)
{
    // Reset rebuilds from this snapshot and not from what was merged; the next test leaves the
    // call out and ends with no instances.
    presentation.SetLoadSnapshot(contexts);
    Guid document;
    presentation.MergeState(&document, contexts, kDocument);
    presentation.Play();
    Frame();
    // Two changes for Reset to undo: the new name, and an extra behavior that must not show up in
    // the final count of 2.
    presentation.FindInstance(IdOf(1))->SetName(u"Changed");
    presentation.CreateComponentInstance(kTypeBehavior);
    // Kept to compare addresses; it is not read through after Reset.
    CScene* oldScene = presentation.GetRootScene();

    presentation.Reset();
    EXPECT_NE(presentation.GetRootScene(), oldScene);
    EXPECT_TRUE(presentation.IsReady());
    EXPECT_EQ(presentation.GetPlayState(), CPresentation::kPlaying);
    EXPECT_EQ(presentation.FindInstance(RootId())->HeldComponent(), presentation.GetRootScene());
    EXPECT_EQ(presentation.FindInstance(IdOf(1))->GetName(), u"Template");
    EXPECT_TRUE(presentation.GetDOMManager()->IsRegistered());
    EXPECT_TRUE(presentation.GetDOMManager()->AreEventsEnabled());
    presentation.ActivateScene(true);
    Frame();
    EXPECT_EQ(RootBehaviorCount(), 2);
}

TEST_F(PresentationStateTest, ResetInClientModeStaysSuspendedAndAnEmptySnapshotLeavesNoInstances)
{
    Guid document;
    // SetLoadSnapshot is not called, so Reset has no records to build from. A root scene still
    // exists afterwards, but not even the root id has an instance.
    presentation.MergeState(&document, contexts, kDocument);
    {
        ScopedClientMode clientMode(true);
        presentation.Reset();
        EXPECT_EQ(presentation.GetPlayState(), CPresentation::kSuspended);
    }
    EXPECT_NE(presentation.GetRootScene(), nullptr);
    EXPECT_EQ(presentation.FindInstance(RootId()), nullptr);
    EXPECT_EQ(presentation.FindInstance(IdOf(1)), nullptr);
}

TEST_F(PresentationStateTest, LibraryAssetsInUseAreNotRemoved)
{
    Guid document;
    presentation.MergeState(&document, contexts, kDocument);
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeBehavior));
    presentation.GetLibrary()->CreateAssetInstance(IdOf(51), u"", kTypeBehavior, Guid(), data.get());
    // The merged behaviors are made from IdOf(50), not from IdOf(51). The link lets removal of 51
    // reach 50, so the checked call has to refuse and leave 50 in place.
    presentation.GetLibrary()->LinkByGuid(IdOf(51), IdOf(50));

    EXPECT_FALSE(presentation.RemoveLibraryAsset(IdOf(51), true));
    EXPECT_NE(presentation.GetLibrary()->FindAsset(IdOf(50)), nullptr);
    // Passing false skips the check for use, and the linked asset goes along with the named one.
    EXPECT_TRUE(presentation.RemoveLibraryAsset(IdOf(51), false));
    EXPECT_EQ(presentation.GetLibrary()->FindAsset(IdOf(51)), nullptr);
    EXPECT_EQ(presentation.GetLibrary()->FindAsset(IdOf(50)), nullptr);
}
} // namespace
