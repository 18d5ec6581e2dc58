/*
 * Exercises a presentation's script world from creation to destruction: programs run when
 * behaviors are staged, handlers, script objects and their roots, resets, two players at once,
 * client mode and memory growth. Most cases build a TestScriptedPresentation, stage programs
 * through it, then read the lines its host recorded or a value evaluated in the world. The client
 * mode flag and the record of created script objects outlive a single world, so the cases that
 * touch them clear them again. The last case uses the built-in class catalog in place of the test
 * classes.
 */
#include "Common/Code/Utf8.h"
#include "Core/Component/Behavior.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/DOM/DOMManager.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/Utility/ClientMode.h"
#include "samples/SampleBuilder.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TestScriptClasses.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a compiler without __has_feature could not
// parse the call in a combined condition.
#define TUVIK_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// Should both tests hold, this repeats an identical definition, which the preprocessor accepts.
#define TUVIK_TEST_ASAN 1
#endif
#ifdef TUVIK_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using Lines = std::vector<std::string>;

// A scripted presentation with the test classes.
class TestScriptedPresentation : public ScriptedPresentation {
public:
    explicit TestScriptedPresentation(int32_t playerId) : ScriptedPresentation(playerId, TestScriptClasses()) {}
};

TEST(ScriptWorldTest, ABehaviorsProgramRunsWhenItsPresentationPlacesIt)
{
    TestScriptedPresentation scripted(1);
    scripted.StageBehaviors({u"output('hello from ' + (1 + 1));", u"alert('second');"});
    // Output and alert go to the same record, so the comparison also fixes the order in which the
    // two behaviors' programs ran.
    EXPECT_EQ(scripted.host.Lines(), (Lines{"output: hello from 2", "alert: second"}));
}

TEST(ScriptWorldTest, AProgramWithASyntaxErrorIsReportedOnceUnderItsBehaviorsName)
{
    TestScriptedPresentation scripted(1);
    // The leading newline puts the broken function on the program's second line, and the report
    // must show 1 after the behavior's name.
    const auto behaviors = scripted.StageBehaviors({u"\nfunction onUpdate( {"});
    const Lines lines = scripted.host.Lines();
    // A fatal check, because the next line reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(Behavior1:1)"), std::string::npos) << lines[0];
    // A program that does not compile leaves no trace: no update entry and no handler, although
    // its text names onUpdate.
    EXPECT_TRUE(scripted.World().GetUpdateList().empty());
    EXPECT_FALSE(behaviors[0]->HasHandler(13));
}

TEST(ScriptWorldTest, HandlersAreRecordedOnTheBehaviorAndOnUpdateListsItOnce)
{
    TestScriptedPresentation scripted(1);
    const auto behaviors = scripted.StageBehaviors({
        u"function onMouseDown(e) {}\nfunction onUpdate() {}\nfunction onUpdate() {}\nfunction helper() {}",
        u"function onupdate() {}",
    });
    EXPECT_TRUE(behaviors[0]->HasHandler(1));
    EXPECT_TRUE(behaviors[0]->HasHandler(13));
    // Handler names are matched by case, so onupdate is an ordinary function and not handler 13.
    EXPECT_FALSE(behaviors[1]->HasHandler(13));
    // The first behavior defines onUpdate twice and still counts once; the second adds nothing,
    // which gives 1.
    EXPECT_EQ(scripted.World().GetUpdateList().size(), 1u);
    // Each program keeps its functions in its behavior's own object.
    EXPECT_EQ(scripted.Value(u"typeof onUpdate + ' ' + typeof helper"), "undefined undefined");
}

TEST(ScriptWorldTest, TheRootSceneIsPublishedTwiceAndIsTheDefaultTarget)
{
    TestScriptedPresentation scripted(1);
    // Strict equality shows that both names lead to the same object, not to two wrappers of one
    // scene.
    EXPECT_EQ(scripted.Value(u"scene === Scene && typeof scene === 'object'"), "true");
    BaseScriptObject* target = scripted.World().GetDefaultTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetClassId(), 0x1000001);
}

TEST(ScriptWorldTest, ComponentsOfTheTreeGetOneScriptObjectEach)
{
    TestScriptedPresentation scripted(1);
    const size_t before = scripted.World().GetScriptObjectCount();
    scripted.StageBehaviors({u"var a = 1;", u"var b = 2;"});
    // Each behavior's instance at once, for its program; the library items
    // no script reached have none.
    EXPECT_EQ(scripted.World().GetScriptObjectCount(), before + 2);
}

// A virtual asset of no component whose type a plain script class serves.
class ComponentlessAsset : public VAsset {
public:
    uint32_t GetTypeCode() const override { return kColorClassId; }
    VAsset* Clone(bool, bool) override { return nullptr; }
    static constexpr uint32_t kColorClassId = 1;
};

TEST(ScriptWorldTest, ObjectsOverAssetsWithoutComponentsGiveBackTheirRoots)
{
    TestScriptedPresentation scripted(1);
    DOMManager& world = scripted.World();
    // Both counts are taken before any asset is registered, since the world already has objects
    // and roots of its own.
    const size_t rootsBefore = world.GetScriptEngine()->GetRootTable().GetLiveCount();
    const size_t objectsBefore = world.GetScriptObjectCount();
    // The vector keeps the assets alive to the end of the case, so the raw pointers handed to the
    // world stay valid through both ways of removal.
    std::vector<std::unique_ptr<ComponentlessAsset>> assets(200);
    for (auto& asset : assets) {
        asset = std::make_unique<ComponentlessAsset>();
        ASSERT_NE(world.RegisterScriptObject(asset.get(), nullptr), nullptr);
    }
    // Each registration takes exactly one root, so 200 assets add 200.
    EXPECT_EQ(world.GetScriptEngine()->GetRootTable().GetLiveCount(), rootsBefore + assets.size());
    // Every other one goes by its removal, the rest with their assets.
    for (size_t i = 0; i < assets.size(); i += 2)
        EXPECT_NE(world.UnregisterScriptObject(assets[i].get()), nullptr);
    // The odd indexes take the other path: 100 assets were unregistered above and 100 are released
    // here, and both paths must give back root and object.
    for (size_t i = 1; i < assets.size(); i += 2)
        world.ReleaseToScript(assets[i].get());
    EXPECT_EQ(world.GetScriptEngine()->GetRootTable().GetLiveCount(), rootsBefore);
    EXPECT_EQ(world.GetScriptObjectCount(), objectsBefore);
}

TEST(ScriptWorldTest, NothingOfADestroyedWorldIsLeftToUse)
{
    TestScriptedPresentation scripted(1);
    scripted.StageBehaviors({u"function onUpdate() {}"});
    // Checked beforehand, so that the null target below is the work of the destruction.
    ASSERT_NE(scripted.World().GetDefaultTarget(), nullptr);
    // Only the script world ends here. The manager stays usable and must answer the queries below
    // with null, empty or zero.
    scripted.World().DestroyScriptWorld();
    EXPECT_EQ(scripted.World().GetDefaultTarget(), nullptr);
    for (int32_t kind = 0; kind < 3; ++kind)
        EXPECT_EQ(scripted.World().GetEventObject(kind), nullptr);
    EXPECT_TRUE(scripted.World().GetUpdateList().empty());
    EXPECT_EQ(scripted.World().GetScriptObjectCount(), 0u);
    EXPECT_FALSE(scripted.World().IsRegistered());
}

TEST(ScriptWorldTest, AResetMakesAFreshWorldWithTheSameHosts)
{
    TestScriptedPresentation scripted(1);
    scripted.StageBehaviors({u"output('placed');"});
    // A global variable outlives the evaluation that made it, so its absence after the reset
    // proves that the global object was replaced.
    EXPECT_EQ(scripted.Value(u"var leftover = 1; leftover"), "1");
    scripted.presentation.Reset();
    EXPECT_TRUE(scripted.World().IsCreated());
    EXPECT_TRUE(scripted.World().IsRegistered());
    EXPECT_EQ(scripted.Value(u"typeof leftover"), "undefined");
    // The two type names are joined without a separator: "object" for window and "function" for
    // Color.
    EXPECT_EQ(scripted.Value(u"typeof window + typeof Color"), "objectfunction");
}

TEST(ScriptWorldTest, WorldsOfTwoPlayersAreApartAndOutliveEachOther)
{
    // Held by pointer so that this world can be destroyed in mid-case while the second one lives
    // on.
    auto first = std::make_unique<TestScriptedPresentation>(11);
    TestScriptedPresentation second(12);
    first->StageBehaviors({u"var secret = 'first'; output('first placed');"});
    second.StageBehaviors({u"output('second placed');"});
    EXPECT_EQ(first->host.Lines(), (Lines{"output: first placed"}));
    EXPECT_EQ(second.host.Lines(), (Lines{"output: second placed"}));
    EXPECT_EQ(second.Value(u"typeof secret"), "undefined");

    first.reset();
    second.host.Clear();
    second.StageBehaviors({u"output('still here');"});
    EXPECT_EQ(second.host.Lines(), (Lines{"output: still here"}));
    // The sum method adds up its arguments, not the colour's components: red 3 plus sum(1), which
    // is 1, gives 4.
    EXPECT_EQ(second.Value(u"var c = new Color(); c.red = 3; c.red + c.sum(1)"), "4");
}

TEST(ScriptWorldTest, InClientModeNoWorldIsMadeAndScriptletsLeaveTheirBuffer)
{
    // The flag must be set before the presentation is built, because building it would otherwise
    // make the world.
    SetClientModeFlag(true);
    {
        TestScriptedPresentation scripted(1);
        scripted.StageBehaviors({u"output('never');"});
        EXPECT_FALSE(scripted.World().IsCreated());
        bool error = false;
        // A marker value: had the scriptlet been evaluated, the buffer would hold its result and
        // not this text.
        WideString result(u"kept");
        EXPECT_TRUE(scripted.World().EvaluateScriptlet(u"1 + 1", &error, &result));
        EXPECT_EQ(Utf16ToUtf8Lossy(result.View()), "kept");
        EXPECT_TRUE(scripted.host.Lines().empty());
    }
    // Cleared once the presentation has gone out of scope. The checks above are non-fatal, so a
    // failing one still reaches this line and later cases do not inherit client mode.
    SetClientModeFlag(false);
}

// The heap in use, as the allocator counts it.
size_t HeapInUse()
{
#ifdef TUVIK_TEST_ASAN
    // AddressSanitizer replaces the allocator, so the C library's own statistics would not count
    // these blocks.
    return __sanitizer_get_current_allocated_bytes();
#else
    // The fields of mallinfo2 are size_t and do not wrap on large heaps as the int fields of
    // mallinfo do.
    return mallinfo2().uordblks;
#endif
}

TEST(ScriptWorldTest, WorldsMadeAndDestroyedAThousandTimesLeaveNoMemoryBehind)
{
    // Declared outside the cycle because each world is given its address and must not outlive it.
    RecordingScriptHost host;
    int32_t outputs = 0;
    const auto cycle = [&] {
        DOMManager world(nullptr, TestScriptClasses());
        world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, nullptr);
        RunProgram(world, "var c = new Color(1, 2, 3); c.red = 4; output(c.red + c.sum());"
                          "for (var i = 0; i < 20; ++i) new Color();");
        // Destroyed explicitly before the output is compared, so lines written during the
        // destruction would also break the match.
        world.DestroyScriptWorld();
        // The test's own records must not grow with the worlds.
        outputs += host.Lines() == Lines{"output: 4"} ? 1 : 0;
        host.Clear();
        CreatedScriptObjects().clear();
    };
    // The first worlds fill the thread's engine and the allocator's pools.
    for (int i = 0; i < 50; ++i)
        cycle();
    const size_t before = HeapInUse();
    for (int i = 0; i < 1000; ++i)
        cycle();
    const size_t after = HeapInUse();
    // 50 warm-up cycles and 1000 measured ones. Each adds 1 only if its program printed exactly 4,
    // from red 4 plus an empty sum of 0.
    EXPECT_EQ(outputs, 1050);
    EXPECT_EQ(ScriptObjectsDeletedInCollection(), 0);
    // A leak of one small object a world would pass this bound 1,000 times over.
    const size_t growth = after > before ? after - before : 0;
    EXPECT_LT(growth, 256u * 1024u) << "before " << before << " after " << after;
}

}  // namespace

// Every class of the fixed order is built, and each world initialises them
// in that order.
TEST(ScriptWorldTest, EveryBuiltInClassInTheFixedOrder)
{
    const std::vector<std::string> expected(ScriptClassCatalog::kOrder,
                                            ScriptClassCatalog::kOrder + ScriptClassCatalog::kOrderCount);
    // The names are compared as a sequence, so a missing, extra or misplaced class fails.
    std::vector<std::string> built;
    for (const ScriptClassEntry& entry : ScriptClassCatalog::BuiltIn())
        built.push_back(entry.scriptName);
    EXPECT_EQ(built, expected);

    ScriptedPresentation scripted(1, ScriptClassCatalog::BuiltIn());
    // The constructors scripts may call are there, with their prototypes.
    for (const char16_t* name : {u"Color", u"Vector", u"Rotation", u"Matrix", u"Behavior", u"Group", u"Image",
                                 u"Material", u"Model", u"Music", u"Sound", u"Video", u"Camera", u"Light", u"Layer"})
        EXPECT_EQ(scripted.Value((std::u16string(u"typeof ") + name + u".prototype").c_str()), "object")
            << Utf16ToUtf8Lossy(name);
}
