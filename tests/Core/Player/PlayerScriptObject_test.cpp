/*
 * Reads the script object named player in two ways: through scripts evaluated in a presentation's
 * world, and directly by property id. Its values come from the sources given to SetSources, a
 * shared container and a pointer to frame statistics, and the tests change these afterwards to
 * show that they are read anew each time. AddHostObject has to come before the first script that
 * names the object. The last test instead loads a sample and uses the object that the player
 * publishes itself.
 */
#include "Core/Controller/FrameStatistics.h"
#include "Core/DOM/MemberlessScriptableObject.h"
#include "Core/Player/Player.h"
#include "Core/Player/PlayerScriptObject.h"
#include "Core/Presentation/Presentation.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/ScriptedPresentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/utsname.h>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<const char16_t*, std::string>>;

// The container as a browser describes itself.
class BrowserInfo final : public MemberlessScriptableObject {
public:
    void GetName(int32_t capacity, char16_t* buffer) override { CopyScriptableName(u"Browser", capacity, buffer); }
    float GetVersion() override { return version; }

    float version = 2.0f;
};

// Asks the running system, so the expected platform values depend on the machine and not on
// constants.
std::string Uname(bool release)
{
    struct utsname names {};
    if (uname(&names) != 0)
        return "";
    return release ? names.release : names.sysname;
}

void ExpectValues(ScriptedPresentation& scripted, const Values& cases)
{
    for (const auto& [source, expected] : cases) {
        // Narrows the script text to chars, so that a failure names the script it belongs to.
        SCOPED_TRACE(std::string(source, source + std::char_traits<char16_t>::length(source)));
        EXPECT_EQ(scripted.Value(source), expected);
    }
}

TEST(PlayerScriptObjectTest, ScriptsReadTheContainerThePlayerAndTheFrames)
{
    const auto browser = std::make_shared<BrowserInfo>();
    browser->version = 6.0f;
    FrameStatistics statistics;
    statistics.frameRate = 25;
    statistics.averageFrameRate = 24.5f;
    statistics.frameTime = 40;
    statistics.averageFrameTime = 40.25f;
    statistics.frameCount = 77;
    // Declared before the scripted presentation, which receives a pointer to it and is therefore
    // destroyed first.
    PlayerScriptObject object;
    object.SetSources(browser, &statistics);
    ScriptedPresentation scripted(1, ScriptClassCatalog::BuiltIn());
    scripted.presentation.AddHostObject(&object);
    // The twelve keys are one more than GetPropertyCount reports, as the container also appears
    // under its own name, player.Browser.
    ExpectValues(scripted, {
        {u"player.toString()", "player"},
        {u"player.containerName + ' ' + player.containerVersion", "Browser 6.0"},
        {u"(player.container === player.Browser) + ' ' + player.container.toString()", "true Browser"},
        {u"player.version", "2.0"},
        {u"player.platform", Uname(false)},
        {u"player.platformVersion", Uname(true)},
        {u"/win/i.test(player.platform + player.platformVersion)", "false"},
        {u"player.frameRate + ' ' + player.avgFrameRate + ' ' + player.frameTime + ' ' + player.avgFrameTime",
         "25 24.5 40 40.25"},
        {u"player.totalFrames", "77"},
        {u"Object.keys(player).length", "12"},
    });
    // Changes the sources in place without another SetSources call; the next scripts must see the
    // new values.
    statistics.frameCount = 78;
    // A zero must read as 0, not as null, which is kept for missing statistics.
    statistics.frameTime = 0;
    // Versions are written with one decimal: 2.26 is rounded to 2.3, and 6.0 keeps its zero.
    browser->version = 2.26f;
    ExpectValues(scripted, {
        {u"player.totalFrames + ' ' + player.frameTime + ' ' + player.frameRate", "78 0 25"},
        {u"player.containerVersion", "2.3"},
        // Every property is read-only.
        {u"player.version = '9'; player.totalFrames = 1; player.platform = 'Win32'; "
         u"player.version + ' ' + player.totalFrames + ' ' + (player.platform !== 'Win32')",
         "2.0 78 true"},
    });
}

TEST(PlayerScriptObjectTest, WithoutContainerOrStatisticsThoseReadAsNull)
{
    PlayerScriptObject object;
    ScriptedPresentation scripted(1, ScriptClassCatalog::BuiltIn());
    scripted.presentation.AddHostObject(&object);
    // Version and platform need no source, so they still have values here.
    ExpectValues(scripted, {
        {u"String(player.containerName) + ' ' + player.containerVersion + ' ' + player.container", "null null null"},
        {u"player.frameRate + ' ' + player.avgFrameRate + ' ' + player.totalFrames", "null null null"},
        {u"player.version + ' ' + player.platform", "2.0 " + Uname(false)},
    });
}

// Scripts read the container after its host may be gone: the object holds
// every container it was given until it goes itself.
TEST(PlayerScriptObjectTest, HoldsItsContainersForAsLongAsItLives)
{
    // Weak pointers watch the containers without adding to their lifetime.
    std::weak_ptr<IScriptableObject> first;
    std::weak_ptr<IScriptableObject> second;
    {
        PlayerScriptObject object;
        {
            const auto given = std::make_shared<BrowserInfo>();
            first = given;
            object.SetSources(given, nullptr);
        }
        // The local pointer is gone, so only the object can be keeping the container alive.
        ASSERT_FALSE(first.expired());
        ScriptVariant name;
        object.GetProperty(0, name);
        EXPECT_EQ(name.GetString().View(), u"Browser");
        const auto replacing = std::make_shared<BrowserInfo>();
        second = replacing;
        object.SetSources(replacing, nullptr);
        // Given twice on purpose: the repeat must neither lose the container nor keep it beyond
        // the object's end.
        object.SetSources(replacing, nullptr);
        EXPECT_FALSE(first.expired()) << "an earlier world still points to it";
        ScriptVariant container;
        object.GetProperty(2, container);
        // Earlier containers are only kept alive; the property gives the latest one.
        EXPECT_EQ(container.GetObject(), replacing.get());
    }
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
}

TEST(PlayerScriptObjectTest, DescribesItsElevenPropertiesAndNothingElse)
{
    PlayerScriptObject object;
    EXPECT_EQ(object.GetPropertyCount(), 11);
    EXPECT_EQ(object.GetMethodCount(), 0);
    char16_t name[8] = {};
    // These start with values the call must not return, so an output left unwritten shows up in
    // the checks.
    int32_t type = -1;
    bool readOnly = false;
    int32_t id = -1;
    // A small buffer gets the name cut and terminated.
    ASSERT_TRUE(object.GetPropertyInfo(1, 8, name, &type, &readOnly, &id));
    // Eight units leave room for seven characters and the terminator.
    EXPECT_EQ(std::u16string(name), u"contain");
    EXPECT_EQ(type, ScriptVariant::kString);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(id, 1);
    // Valid indexes run from 0 to 10, so 11 and -1 are the first ones outside.
    EXPECT_FALSE(object.GetPropertyInfo(11, 8, name, &type, &readOnly, &id));
    EXPECT_FALSE(object.GetPropertyInfo(-1, 8, name, &type, &readOnly, &id));
    ScriptVariant version;
    object.GetProperty(3, version);
    EXPECT_EQ(version.GetType(), ScriptVariant::kString);
    ScriptVariant unknown;
    // An unknown id raises nothing and leaves the variant empty.
    object.GetProperty(42, unknown);
    EXPECT_EQ(unknown.GetType(), ScriptVariant::kEmpty);
}

// Needs at least one sample in the catalog, since front() on an empty container is undefined.
const SampleEntry& FirstSample()
{
    return SampleCatalog().front();
}

// The player itself publishes its object in the world of what it loads.
TEST(PlayerScriptObjectTest, ALoadedPresentationSeesThePlayersObject)
{
    HeadlessPlayer loaded(FirstSample());
    ASSERT_TRUE(loaded.IsReady());
    ASSERT_TRUE(loaded.Load("file://" + SamplePath(FirstSample())));
    // Lets some frames finish, so that the frame count compared below is above 0.
    loaded.Frames(3);
    Player* player = AsPlayer(loaded.player);
    IScriptWorld& world = *player->GetActivePresentation()->GetDOMManager();
    EXPECT_EQ(ScriptletValue(world, u"player.version + ' ' + player.platform"), "2.0 " + Uname(false));
    EXPECT_EQ(ScriptletValue(world, u"String(player.containerName)"), "null");
    // The control thread may finish a frame while the scriptlet waits for it.
    const int32_t before = player->GetStatistics().frameCount.load();
    // A property that read as null would make stoi throw and fail the test.
    const int32_t read = std::stoi(ScriptletValue(world, u"player.totalFrames"));
    const int32_t after = player->GetStatistics().frameCount.load();
    EXPECT_GT(before, 0);
    // A range instead of an exact match: with 3 before and one frame finished during the call,
    // both 3 and 4 are right.
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
}

}  // namespace
