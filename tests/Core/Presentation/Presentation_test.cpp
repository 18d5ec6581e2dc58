/*
 * Drives a CPresentation through its public calls: setup and teardown, play states, ticking and
 * rendering, failures during a frame, hit tests, cursors, events and asset creation. The fixture
 * initialises it and gives it a viewport, but it is not ready until CreateRootAssetInstance runs,
 * so tests that play or render call that first. Time comes from `now`, which the tests move by
 * hand. To act inside a frame, a test attaches a component under the root scene and scripts its
 * callback.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/PickContext.h"
#include "Core/Component/Scene.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/FakeInterpreters.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/PresentationTestComponents.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingAuthorNotices.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {
// The source name expected on exceptions the presentation raises itself. The error code below is
// not enough to tell them apart, since failures from the component factory carry the same code.
constexpr const char16_t* kPresentationSource = u"Core\\Component\\Presentation";
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);
constexpr int32_t kPlayerId = 4;

// Counts log entries that contain the text, not occurrences: an entry that has it twice adds 1.
int32_t CountText(const ScopedCapturingLog& log, const char* text)
{
    int32_t count = 0;
    for (const auto& entry : log.Entries())
        count += entry.text.find(text) != std::string::npos;
    return count;
}

// A presentation on a clock the test moves, initialised, with a viewport.
class PresentationTest : public ::testing::Test {
protected:
    PresentationTest()
        : presentation(std::make_unique<CPresentation>([this] { return now; }))
    {
        presentation->Init(kPlayerId, nullptr, nullptr, nullptr, nullptr);
        presentation->SetViewport(Rect{0, 0, 640, 480});
        presentation->SetRenderRect(Rect{0, 0, 640, 480});
    }
    // Some tests call Teardown themselves, so here it runs a second time and has to tolerate that.
    ~PresentationTest() override { presentation->Teardown(); }

    void Tick() { presentation->Tick(&renderContext, false, nullptr); }
    // A component of the test's own under the root scene, activated.
    void AttachToRoot(CAsset* child)
    {
        CScene* root = presentation->GetRootScene();
        // Activated before the child is added, so the child joins a scene that is already active.
        root->SetActivated(true);
        root->AddChild(child);
    }

    // Components outlive the presentation's teardown, which detaches them.
    std::unique_ptr<ScriptedUpdateAsset> behavior = std::make_unique<ScriptedUpdateAsset>(kTypeBehavior);
    // Starts away from zero on purpose for the checks: presentation time begins at 0 although the
    // clock reads 1000, so a raw clock value could not pass for presentation time.
    int64_t now = 1000;
    RecordingRenderContext renderContext;
    std::unique_ptr<CPresentation> presentation;
};

TEST_F(PresentationTest, InitBuildsRootSceneLibraryAndScriptWorld)
{
    CScene* root = presentation->GetRootScene();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetPresentationId(), presentation->GetId());
    EXPECT_EQ(static_cast<int32_t>(root->GetPlayerId()), kPlayerId);
    EXPECT_TRUE(presentation->GetDOMManager()->IsRegistered());
    EXPECT_EQ(presentation->GetDOMManager()->GetPresentation(), presentation.get());
    EXPECT_TRUE(BroadcastRegistry::Instance().Contains(presentation.get()));
    EXPECT_EQ(presentation->GetName(), u"[Untitled]");
    // Init alone leaves the presentation new and not ready; the root asset instance is still to be
    // made.
    EXPECT_FALSE(presentation->IsReady());
    EXPECT_EQ(presentation->GetPlayState(), CPresentation::kNew);

    void* service = nullptr;
    EXPECT_TRUE(presentation->GetService(CPresentation::kServiceLibrary, &service));
    EXPECT_EQ(service, presentation->GetLibrary());
    // Filled with a non-null address so that "left alone" can be told from "set to null". An
    // unknown service code still returns true, so a caller cannot detect it by the result.
    void* untouched = &service;
    EXPECT_TRUE(presentation->GetService(9, &untouched));
    EXPECT_EQ(untouched, &service);

    // `other` is never initialised, so the id must be given at construction, and later
    // presentations get higher ones.
    CPresentation other;
    EXPECT_GT(other.GetId(), presentation->GetId());

    // The library takes its base URL from the presentation's source URL, so setting one has to
    // update the other.
    presentation->SetSourceUrl(u"http://host/show.qx");
    WideString base;
    presentation->GetLibrary()->GetBaseUrl(base);
    EXPECT_EQ(base, u"http://host/show.qx");
}

TEST_F(PresentationTest, PlayStatesMoveTheClockOnlyWhenReady)
{
    // Play has no effect before the presentation is ready: the state stays kNew.
    presentation->Play();
    EXPECT_EQ(presentation->GetPlayState(), CPresentation::kNew);

    presentation->CreateRootAssetInstance(true);
    EXPECT_TRUE(presentation->IsReady());
    EXPECT_EQ(presentation->GetPlayState(), CPresentation::kSuspended);
    VAsset* rootAsset = presentation->FindInstance(CPresentation::RootGuid());
    ASSERT_NE(rootAsset, nullptr);
    EXPECT_EQ(rootAsset->HeldComponent(), presentation->GetRootScene());

    ScopedCapturingLog log;
    // Two ticks but one log entry, because the first frame is applied once.
    Tick();
    Tick();
    EXPECT_EQ(CountText(log, "SCENE: Applying FIRST FRAME"), 1);
    EXPECT_EQ(presentation->GetTime(), 0);

    now += 500; // suspended: time stands
    Tick();
    EXPECT_EQ(presentation->GetTime(), 0);

    // The 500 that passed while suspended is not caught up. Play starts counting from here, so 40
    // more on the clock gives time 40, not 540.
    presentation->Play();
    now += 40;
    Tick();
    EXPECT_EQ(presentation->GetTime(), 40);

    presentation->Pause();
    EXPECT_TRUE(presentation->IsPaused());
    now += 100;
    Tick();
    EXPECT_EQ(presentation->GetTime(), 40);

    // Paused at 40, the presentation ignores the next 100; after Resume another 10 gives 50. There
    // is no tick in between, so GetTime follows the clock by itself.
    presentation->Resume();
    EXPECT_EQ(presentation->GetPlayState(), CPresentation::kResumed);
    now += 10;
    EXPECT_EQ(presentation->GetTime(), 50);
    // A frozen time replaces the running one, even when it lies earlier: 7 instead of 50.
    presentation->SetFrozenTime(7);
    EXPECT_EQ(presentation->GetTime(), 7);
}

// Nothing under the root scene is an author's mistake (a top never staged),
// told once, at the first frame.
TEST_F(PresentationTest, NothingStagedIsToldAtTheFirstFrame)
{
    presentation->SetName(u"Empty show");
    presentation->CreateRootAssetInstance(true);
    // Recording starts after the root asset is made, so the texts come from the two ticks.
    const RecordingAuthorNotices notices;
    Tick();
    Tick();
    const std::vector<std::string> told = notices.Texts();
    ASSERT_EQ(told.size(), 1u);
    // rfind with position 0 can match at the start of the string alone, so this is a prefix check
    // and leaves the rest of the wording free.
    EXPECT_EQ(told[0].rfind("Nothing is staged in the presentation Empty show: its root scene has nothing under it", 0),
              0u)
        << told[0];
}

TEST_F(PresentationTest, SomethingStagedIsNoMistake)
{
    presentation->CreateRootAssetInstance(true);
    behavior->Initialize(kPlayerId, presentation->GetId());
    AttachToRoot(behavior.get());
    const RecordingAuthorNotices notices;
    Tick();
    // The message after << is evaluated on failure alone, so front() is not called on an empty
    // list.
    EXPECT_TRUE(notices.Texts().empty()) << notices.Texts().front();
}

TEST_F(PresentationTest, TicksAndRendersOnlyWithAViewport)
{
    presentation->CreateRootAssetInstance(true);
    const uint32_t sceneCode = CScene::SceneRenderObject::kClassCode;
    struct Case {
        Rect viewport;
        bool updated;
    };
    // An all-zero rectangle stops both ticking and rendering, while one that is zero wide but has
    // a non-zero last value still counts as a viewport.
    const Case cases[] = {{Rect{0, 0, 0, 0}, false}, {Rect{0, 0, 0, 100}, true}, {Rect{0, 0, 640, 480}, true}};
    for (const Case& c : cases) {
        // The context is shared by the cases; without clearing it the last case would see 4 items
        // instead of 2.
        renderContext.items.clear();
        presentation->SetViewport(c.viewport);
        Tick();
        presentation->Render(&renderContext);
        // Tick and Render together add two items, and both must be the scene's render object.
        // ASSERT stops the test at the first wrong count.
        ASSERT_EQ(renderContext.items.size(), c.updated ? 2u : 0u);
        for (const auto& item : renderContext.items)
            EXPECT_EQ(item.classCode, sceneCode);
    }
    EXPECT_EQ(presentation->GetFrameContext().traversal.presentation, presentation.get());
    EXPECT_EQ(presentation->GetFrameContext().traversal.renderContext, &renderContext);
}

TEST_F(PresentationTest, AFailedTickReleasesTheClockAndKeepsGoing)
{
    presentation->CreateRootAssetInstance(true);
    // The first frame is taken before the behavior is attached, so the update counts below begin
    // with the frame that fails.
    Tick();
    presentation->Play();
    // Limits the fault to the first update: it pushes an opacity entry and later updates push
    // none, so a second update shows that frames still run.
    int32_t failures = 1;
    behavior->onUpdate = [&](FrameContext& frame) {
        if (failures > 0) {
            --failures;
            frame.traversal.opacityStack.Push(0.5f); // never popped
        }
    };
    behavior->Initialize(kPlayerId, presentation->GetId());
    AttachToRoot(behavior.get());

    now += 30;
    Tick();
    EXPECT_EQ(behavior->updates, 1);
    // The clock runs again after the failed frame.
    now += 20;
    // 30 before the failed tick and 20 after it. A clock left stopped at the failed frame would
    // still read 30.
    EXPECT_EQ(presentation->GetTime(), 50);
    // The unbalanced entry stays; later frames keep failing the check but
    // still run.
    Tick();
    EXPECT_EQ(behavior->updates, 2);
}

TEST_F(PresentationTest, RenderLetsOutOnlyRenderContextFailures)
{
    presentation->CreateRootAssetInstance(true);
    presentation->Play();
    behavior->Initialize(kPlayerId, presentation->GetId());
    AttachToRoot(behavior.get());
    struct Case {
        std::function<void()> raise;
        bool escapes;
    };
    // Both the source and the code decide what escapes. The first two codes from the render
    // context reach the caller; a third code from the same source is swallowed, and so is an
    // ordinary C++ exception.
    const Case cases[] = {
        {[] { ThrowQVException(u"Core\\Render2\\RenderContext", 1, MakeHResult(0x80042710u)); }, true},
        {[] { ThrowQVException(u"Core\\Render2\\RenderContext", 1, MakeHResult(0x80042903u)); }, true},
        {[] { ThrowQVException(u"Core\\Render2\\RenderContext", 1, MakeHResult(0x80042904u)); }, false},
        {[] { throw std::runtime_error("other"); }, false},
    };
    for (const Case& c : cases) {
        behavior->onUpdate = [&](FrameContext&) { c.raise(); };
        if (c.escapes)
            EXPECT_THROW(presentation->Render(&renderContext), CQVExceptionClass);
        else
            EXPECT_NO_THROW(presentation->Render(&renderContext));
        // Whether the failure escaped or not, the clock must be running again, so 10 more on `now`
        // is 10 more presentation time.
        const int32_t before = presentation->GetTime();
        now += 10;
        EXPECT_EQ(presentation->GetTime(), before + 10);
    }
    // The callback refers to the loop's `c`, which no longer exists here, so it is dropped before
    // anything can call it again.
    behavior->onUpdate = nullptr;
    // After Teardown, Render raises the presentation's own component failure, and this one does
    // reach the caller.
    presentation->Teardown();
    EXPECT_TRUE(RaisesQVException([&] { presentation->Render(&renderContext); }, kComponentFailure,
                                  kPresentationSource));
}

TEST_F(PresentationTest, HitTestReportsTheHitModelAndMaterial)
{
    presentation->CreateRootAssetInstance(true);
    auto layer = MakeTestNode(kTypeLayer);
    auto model = MakeTestNode(kTypeModel);
    auto material = MakeTestAsset(kTypeMaterial);
    // The pick result holds counted references: a reference stands in for
    // the virtual asset's, while the test keeps the deletion.
    model->AddRef();
    material->AddRef();
    // The layer is the one node put in the scene. The model and material appear solely in the hit
    // path that its callback supplies.
    AttachToRoot(layer.get());
    const int32_t point[2] = {10, 20};

    Tick();
    // Nothing reports a hit in this pass, so the model result falls back to the root scene and the
    // material result stays null.
    presentation->Tick(&renderContext, true, point);
    EXPECT_EQ(presentation->GetPickResult(CPresentation::kPickModel), presentation->GetRootScene());
    EXPECT_EQ(presentation->GetPickResult(CPresentation::kPickMaterial), nullptr);

    // The point {10, 20} must arrive as x and y. The callback then claims a hit with a path from
    // layer to model to material, and the results have to name the last two, not the layer. If the
    // layer were not walked, these checks would not run, but the model check below would fail.
    layer->onTraverse = [&](PickContext& pick) {
        EXPECT_EQ(pick.x, 10);
        EXPECT_EQ(pick.y, 20);
        pick.hitDistance = 1.0f;
        pick.hitPath = {layer.get(), model.get(), material.get()};
    };
    {
        // An authoring host walks every node, interactive or not.
        ScopedClientMode clientMode(true);
        presentation->Tick(&renderContext, true, point);
    }
    EXPECT_EQ(presentation->GetPickResult(CPresentation::kPickModel), model.get());
    EXPECT_EQ(presentation->GetPickResult(CPresentation::kPickMaterial), material.get());
    // An unknown result kind gives null, even while a hit is held.
    EXPECT_EQ(presentation->GetPickResult(3), nullptr);
    // Layer, model and material are locals and die before the fixture's destructor, so the
    // presentation has to let go of them here.
    presentation->Teardown();
}

TEST_F(PresentationTest, CursorOverrideWinsOverTheScriptCursor)
{
    struct Step {
        int32_t kind;
        int32_t cursor;
        int32_t current;
    };
    // Kind 2 sets the script cursor and kind 3 the override. Script 5 shows 5; override 9 shows 9;
    // script 6 is stored but 9 still shows; kind 1 changes nothing; override 0 lifts the override,
    // so the stored 6 appears; unknown kind 7 is ignored.
    const Step steps[] = {{2, 5, 5}, {3, 9, 9}, {2, 6, 9}, {1, 4, 9}, {3, 0, 6}, {7, 3, 6}};
    for (const Step& step : steps) {
        EXPECT_EQ(presentation->SetTarget(step.kind, step.cursor), step.current);
        EXPECT_EQ(presentation->GetTarget(CPresentation::kCursorCurrent), step.current);
    }
    EXPECT_EQ(presentation->GetTarget(CPresentation::kCursorScript), 6);
    EXPECT_EQ(presentation->GetTarget(CPresentation::kCursorOverride), 0);
    // Reading an unknown kind gives 0.
    EXPECT_EQ(presentation->GetTarget(4), 0);
}

TEST_F(PresentationTest, EventsReachTheRootOrTheirTarget)
{
    behavior->Initialize(kPlayerId, presentation->GetId());
    AttachToRoot(behavior.get());
    CEvent* raw = nullptr;
    EventFactory::CreateEvent(EventFactory::kOnBuffered, nullptr, nullptr, &raw);
    // The holder takes its own reference, so the one from CreateEvent is released next and the
    // holder alone keeps the event alive.
    RefHolder<CEvent> event(raw);
    raw->Release();

    // The first number of a broadcast message is compared with the presentation's id, so a message
    // for id + 100 must not reach the behavior.
    const int32_t otherMessage[1] = {presentation->GetId() + 100};
    BroadcastRegistry::Instance().BroadcastSecondary(otherMessage, event.Get());
    EXPECT_TRUE(behavior->events.empty());
    const int32_t ownMessage[1] = {presentation->GetId()};
    BroadcastRegistry::Instance().BroadcastSecondary(ownMessage, event.Get());
    EXPECT_EQ(behavior->events.size(), 1u);

    // Dispatched directly, the event ends up with the root scene as its target and passes down to
    // the behavior: one from the broadcast and this one make 2.
    presentation->DispatchEvent(event.Get());
    EXPECT_EQ(event->GetTarget(), presentation->GetRootScene());
    EXPECT_EQ(behavior->events.size(), 2u);
    EXPECT_TRUE(RaisesQVException([&] { presentation->DispatchEvent(nullptr); }, kComponentFailure,
                                  kPresentationSource));

    // Teardown must take the presentation out of the broadcast registry, or later broadcasts would
    // still be sent to it.
    presentation->Teardown();
    EXPECT_FALSE(BroadcastRegistry::Instance().Contains(presentation.get()));
    EXPECT_FALSE(presentation->GetDOMManager()->IsRegistered());
    EXPECT_EQ(presentation->GetRootScene(), nullptr);
}

TEST_F(PresentationTest, ComponentInstancesAndLibraryInstancesAreRegistered)
{
    VAsset* made = presentation->CreateComponentInstance(kTypeGroup);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(presentation->FindInstance(made->GetId()), made);
    EXPECT_EQ(made->HeldComponent()->GetTypeCode(), static_cast<uint32_t>(kTypeGroup));

    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeGroup));
    data->SetName(u"Template");
    presentation->GetLibrary()->CreateAssetInstance(IdOf(1), u"", kTypeGroup, Guid(), data.get());
    VAsset* instance = presentation->InstantiateByName(u"Template");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(presentation->FindInstance(instance->GetId()), instance);
    // Names are matched with case: "template" does not find "Template".
    EXPECT_EQ(presentation->InstantiateByName(u"template"), nullptr);
    EXPECT_TRUE(presentation->IsBuffered(u"Template"));
    // A name that matches no asset counts as buffered too, so a true result does not prove that
    // the asset exists.
    EXPECT_TRUE(presentation->IsBuffered(u"Nothing"));
}
} // namespace

namespace {

TEST_F(PresentationTest, PrimitiveModelsComeWithAMaterialForTheirFirstSubset)
{
    VAsset* model = presentation->CreatePrimitiveModel(2, 0, 12);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTypeCode(), kTypeModel);
    CLibrary* library = presentation->GetLibrary();
    // The material is a child of the model in the library and is reached through the model's id.
    ASSERT_EQ(library->GetChildCount(model->GetId()), 1);
    Guid materialId;
    library->GetChildId(&materialId, model->GetId(), 0);
    VAsset* material = library->FindAsset(materialId);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTypeCode(), kTypeMaterial);

    // An unknown primitive type is refused by the component factory, and its exception passes
    // through with the factory's source name, not the presentation's.
    EXPECT_TRUE(RaisesQVException([&] { presentation->CreatePrimitiveModel(9, 0, 12); }, kComponentFailure,
                                  u"Core\\Component\\ComponentFactory"));
}

TEST_F(PresentationTest, ComponentsFromUrlsBecomeLibraryAssets)
{
    // An empty URL makes an initialised component with nothing read into it.
    VAsset* group = presentation->CreateComponentFromUrl(kTypeGroup, WideString());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetTypeCode(), kTypeGroup);
    EXPECT_EQ(presentation->GetLibrary()->FindAsset(group->GetId()), group);

    // A file that cannot be opened raises an exception instead of returning null.
    EXPECT_TRUE(RaisesQVException(
        [&] { presentation->CreateComponentFromUrl(kTypeModel, WideString(u"file:///nonexistent/model.qvm")); },
        kComponentFailure, kPresentationSource));
}

TEST_F(PresentationTest, APresentationFromTheNetworkIsRefusedLocalMedia)
{
    // A local model file that an interpreter of its extension reads.
    FakeInterpreterRegistry registry{{{u"model/x-test", u"TSTM", kTypeModel}}};
    ScopedInterpreterRegistry scoped{registry};
    TempDirectory directory;
    directory.WriteFile("box.tstm", "model");
    const WideString localMedia = directory.FileUrl("box.tstm");

    // The presentation's own source URL decides what it may read: loaded from a file URL, it may
    // open local media.
    presentation->SetSourceUrl(directory.FileUrl("show.qx").GetText());
    EXPECT_NE(presentation->CreateComponentFromUrl(kTypeModel, localMedia), nullptr) << "a local show reads it";
    ASSERT_EQ(FakeInterpreter::Reads().size(), 1u);

    presentation->SetSourceUrl(u"http://example.test/show.qx");
    EXPECT_TRUE(RaisesQVException([&] { presentation->CreateComponentFromUrl(kTypeModel, localMedia); },
                                  kComponentFailure, kPresentationSource));
    // The count is still 1, so the refusal comes before the interpreter is given the file.
    EXPECT_EQ(FakeInterpreter::Reads().size(), 1u) << "the file was not opened";
    // With an empty URL there is nothing to read, so the restriction does not apply.
    EXPECT_NE(presentation->CreateComponentFromUrl(kTypeGroup, WideString()), nullptr) << "nothing is read";
}

} // namespace
