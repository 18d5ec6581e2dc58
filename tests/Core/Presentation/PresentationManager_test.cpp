/*
 * Tests CPresentationManager: creating, finding, activating, loading and destroying presentations
 * by id. The fixture registers a recording environment as the manager's owner, and the tests check
 * both the manager's state and the notices that reach that environment. A notice is a pair of type
 * and value: type 1 carries the id of the newly active presentation, or 0 for none, and type 2 the
 * id of a presentation whose load succeeded. The shutdown test reads the captured log instead.
 */
#include "Core/Component/Scene.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationEnvironment.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/VirtualAssets/VAsset.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
class RecordingEnvironment : public PresentationEnvironment {
public:
    void OnNotify(int32_t type, int32_t value) override { notices.emplace_back(type, value); }
    // Enumerates exactly one host object, which is null. The first call finds started false, sets
    // it and returns true; the next call with the same flag returns false and ends the loop. Each
    // enumeration therefore adds 2 to hostObjectCalls.
    bool NextHostObject(bool* started, IScriptableObject** object) override
    {
        ++hostObjectCalls;
        if (*started)
            return false;
        *started = true;
        *object = nullptr;
        return true;
    }
    IScriptHost* GetScriptHost() override { return nullptr; }
    IScriptMouseHost* GetScriptMouseHost() override { return nullptr; }
    IScriptWindowHost* GetScriptWindowHost() override { return nullptr; }
    IScriptKeyHost* GetScriptKeyHost() override { return nullptr; }

    std::vector<std::pair<int32_t, int32_t>> notices;
    int32_t hostObjectCalls = 0;
};

class PresentationManagerTest : public ::testing::Test {
protected:
    // The owner is set before any test body runs, so presentations created there carry player id 3
    // and notify the environment.
    PresentationManagerTest() { manager.SetOwner(3, &environment); }
    ~PresentationManagerTest() override { manager.DestroyAll(); }

    // Declared before the manager so that it outlives it: DestroyAll in the fixture's destructor
    // can still send notices here.
    RecordingEnvironment environment;
    CPresentationManager manager;
};

TEST_F(PresentationManagerTest, CreatesInitialisedPresentationsById)
{
    const int32_t first = manager.CreatePresentation();
    const int32_t second = manager.CreatePresentation();
    EXPECT_NE(first, second);
    EXPECT_EQ(manager.GetPresentationCount(), 2);
    CPresentation* presentation = manager.FindPresentation(first);
    ASSERT_NE(presentation, nullptr);
    EXPECT_EQ(presentation->GetId(), first);
    EXPECT_EQ(presentation->GetPlayerId(), 3);
    EXPECT_NE(presentation->GetRootScene(), nullptr);
    EXPECT_EQ(manager.FindPresentationUnlocked(second), manager.FindPresentation(second));
    EXPECT_EQ(manager.FindPresentation(first + second + 100), nullptr);
    // One host object per presentation, then the end of the enumeration.
    EXPECT_EQ(environment.hostObjectCalls, 4);

    // One call reaches every presentation; the checks read one edge from each of the two.
    manager.OnViewportChanged(Rect{1, 2, 300, 200});
    EXPECT_EQ(presentation->GetViewport().right, 300);
    EXPECT_EQ(manager.FindPresentation(second)->GetViewport().bottom, 200);
}

TEST_F(PresentationManagerTest, ActivationSwitchesScenesAndNotifies)
{
    const int32_t first = manager.CreatePresentation();
    const int32_t second = manager.CreatePresentation();
    EXPECT_TRUE(manager.SetActivePresentation(first));
    // Activating the presentation that is already active returns false and sends no notice, which
    // is why the expected list below names first only once.
    EXPECT_FALSE(manager.SetActivePresentation(first));
    EXPECT_TRUE(manager.SetActivePresentation(second));
    EXPECT_EQ(manager.GetActivePresentationId(), second);
    EXPECT_EQ(manager.GetActivePresentation(), manager.FindPresentation(second));

    // Destroying the active presentation leaves none active. The manager does not fall back to
    // first, although it is still registered, and reports the change as {1, 0}.
    manager.DestroyPresentation(second);
    EXPECT_EQ(manager.GetActivePresentationId(), 0);
    EXPECT_EQ(manager.FindPresentation(second), nullptr);
    EXPECT_EQ(manager.GetPresentationCount(), 1);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, first}, {1, second}, {1, 0}};
    EXPECT_EQ(environment.notices, expected);
    // Not registered: only the deactivation, which was done already.
    manager.DestroyPresentation(second);
    EXPECT_EQ(environment.notices.size(), 3u);
}

TEST_F(PresentationManagerTest, ShutdownReportsEachPresentationLeftByIdAndName)
{
    {
        // The inner scope ends this capture before the next one starts. It also shows that
        // DestroyAll is silent on an empty manager, as it will be when the fixture calls it again.
        ScopedCapturingLog log;
        manager.DestroyAll();
        EXPECT_TRUE(log.Entries().empty());
    }
    const int32_t first = manager.CreatePresentation();
    const int32_t second = manager.CreatePresentation();
    manager.FindPresentation(second)->SetName(u"Second");
    ScopedCapturingLog log;
    manager.DestroyAll();
    EXPECT_EQ(manager.GetPresentationCount(), 0);

    std::vector<std::string> texts;
    for (const auto& entry : log.Entries()) {
        // Keeps only the leak report, so other messages logged during shutdown do not upset the
        // count.
        if (entry.text.find("COMPONENT:") != std::string::npos)
            texts.push_back(entry.text);
    }
    // One heading, then one entry per presentation in order of creation. Only second was given a
    // name, so first is reported as [Untitled].
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("Presentation Leaks Detected"), std::string::npos);
    const std::string firstId = "Presentation ID: " + std::to_string(first);
    EXPECT_NE(texts[1].find(firstId), std::string::npos);
    EXPECT_NE(texts[1].find("\t Presentation: [Untitled]"), std::string::npos);
    EXPECT_NE(texts[2].find("Presentation ID: " + std::to_string(second)), std::string::npos);
    EXPECT_NE(texts[2].find("Presentation: Second"), std::string::npos);
    EXPECT_EQ(texts[1].find("0x"), std::string::npos);
}

TEST_F(PresentationManagerTest, FinishedLoadsMergeOnlyWhenTheLoadSucceeded)
{
    const int32_t id = manager.CreatePresentation();
    CPresentation* presentation = manager.BeginLoad(id, u"http://host/a.qx");
    EXPECT_EQ(presentation->GetSourceUrl(), u"http://host/a.qx");

    LoadContext failed;
    failed.contexts[IdOf(1)].contextId = IdOf(1);
    failed.olderVersion = true;
    // Starts as a non-default id so that the check below proves a failed load clears it, rather
    // than leaving it untouched.
    Guid out = IdOf(9);
    manager.FinishLoad(&out, presentation, failed, E_FAIL, IdOf(5), true);
    EXPECT_EQ(out, Guid());
    EXPECT_FALSE(presentation->IsReady());
    // The failed load did bring a context, so an empty snapshot means it was discarded and not
    // merged.
    EXPECT_TRUE(presentation->GetLoadSnapshot().empty());
    EXPECT_TRUE(environment.notices.empty());

    LoadContext loaded;
    // The map key and contextId must hold the same id; indexing creates the record, and the
    // reference fills it in place.
    TimeContextRecord& context = loaded.contexts[IdOf(1)];
    context.contextId = IdOf(1);
    context.timeOwnerId = RootId();
    context.duration = 0x7FFFFFFF;
    ObjectStateRecord root;
    root.typeCode = kTypeScene;
    // Uses the same id as the context's timeOwnerId, so the context is owned by an object it
    // contains.
    root.objectId = RootId();
    context.objects.Add(std::move(root));
    loaded.olderVersion = true;
    // Finishes on the same presentation without a second BeginLoad: the earlier failure does not
    // prevent a later success.
    manager.FinishLoad(&out, presentation, loaded, S_OK, IdOf(5), true);
    EXPECT_EQ(out, IdOf(5));
    EXPECT_TRUE(presentation->IsReady());
    // A successful load makes the presentation ready but does not start it playing.
    EXPECT_EQ(presentation->GetPlayState(), CPresentation::kSuspended);
    EXPECT_EQ(presentation->GetLoadSnapshot().size(), 1u);
    ASSERT_EQ(environment.notices.size(), 1u);
    EXPECT_EQ(environment.notices[0], std::make_pair(2, id));
}

TEST_F(PresentationManagerTest, LoadsInClientModeAreNamedAfterTheBaseUrl)
{
    const int32_t id = manager.CreatePresentation();
    manager.SetBaseUrl(u"http://author/base.qx");
    // Outside client mode the base URL is ignored, even though one is set.
    EXPECT_EQ(manager.BeginLoad(id, u"file.qx")->GetSourceUrl(), u"file.qx");
    ScopedClientMode clientMode(true);
    // In client mode the base URL replaces the given one outright; the two are not joined.
    EXPECT_EQ(manager.BeginLoad(id, u"file.qx")->GetSourceUrl(), u"http://author/base.qx");
    manager.SetBaseUrl(u"");
    EXPECT_EQ(manager.BeginLoad(id, u"file.qx")->GetSourceUrl(), u"file.qx");
    // An unknown id throws here, whereas FindPresentation returns null for one.
    EXPECT_THROW(manager.BeginLoad(id + 1000, u"file.qx"), CQVExceptionClass);
}
} // namespace
