/*
 * Checks the window and mouse objects that scripts see against fake hosts whose fields a test can
 * change between two scriptlets. Create has to come first in each test, as it decides whether the
 * world gets the fakes or null pointers. With the fakes, values are compared with what they
 * currently hold; without them, the recording host shows the error each access reports.
 */
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/IScriptMouseHost.h"
#include "Core/DOM/IScriptWindowHost.h"
#include "tests/Core/DOM/IntegerConversionCases.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/ScriptWorldChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FakeWindowHost : public IScriptWindowHost {
public:
    int32_t GetWidth() override { return width; }
    int32_t GetHeight() override { return height; }
    int32_t width = 640;
    int32_t height = 480;
};

// Keeps what scripts set, the cursor one higher, as a host may answer
// something else than it was given.
class FakeMouseHost : public IScriptMouseHost {
public:
    // Either pointer may be null, for a caller that wants one coordinate. The counter goes up once
    // per call, however many coordinates are asked for.
    void GetPosition(int32_t* px, int32_t* py) override
    {
        ++positionCalls;
        if (px)
            *px = x;
        if (py)
            *py = y;
    }
    bool GetButtonState(int32_t button) override { return button == downButton; }
    int32_t GetCursor() override { return cursor; }
    // Returns the cursor from before the call. Storing value + 1 tells a real read of the host
    // from an echo of the written number: after writing 3, a script must read 4.
    int32_t SetCursor(int32_t value) override
    {
        const int32_t previous = cursor;
        cursor = value + 1;
        return previous;
    }
    int32_t GetCursorOverride() override { return cursorOverride; }
    int32_t SetCursorOverride(int32_t value) override
    {
        const int32_t previous = cursorOverride;
        cursorOverride = value;
        return previous;
    }
    int32_t x = 12;
    int32_t y = -7;
    int32_t cursor = 0;
    int32_t cursorOverride = 0;
    // One button at most is down; -1 matches none of the three that scripts can ask about, and 2
    // is the right one.
    int32_t downButton = -1;
    int32_t positionCalls = 0;
};

class WindowAndMouseObjectsTest : public ::testing::Test {
protected:
    void Create(bool withHosts)
    {
        // The recording host is passed in both cases, so script errors are still recorded when
        // mouse and window are absent.
        world.CreateScriptWorld(1, nullptr, &host, withHosts ? &mouse : nullptr, withHosts ? &window : nullptr,
                                nullptr);
    }
    void TearDown() override { world.DestroyScriptWorld(); }
    std::string Value(const char16_t* source) { return ScriptletValue(world, source); }

    // Members are destroyed in reverse order, so the world goes before the hosts it was given
    // pointers to.
    RecordingScriptHost host;
    FakeWindowHost window;
    FakeMouseHost mouse;
    DOMManager world;
};

TEST_F(WindowAndMouseObjectsTest, PropertiesReadTheirHostsAtEveryAccess)
{
    Create(true);
    struct Case {
        const char16_t* source;
        const char* value;
    };
    // The rows share one world and run in order: the rows expecting 0 for cursor and
    // cursorOverride must stay ahead of those that write them.
    const Case cases[] = {
        {u"window.xWidth", "640"},
        {u"window.yHeight", "480"},
        {u"typeof window.xWidth", "number"},
        {u"mouse.x", "12"},
        {u"mouse.y", "-7"},
        {u"mouse.cursor", "0"},
        {u"mouse.cursorOverride", "0"},
        {u"mouse.leftMouseDown + ',' + mouse.middleMouseDown + ',' + mouse.rightMouseDown", "0,0,0"},
        // The host answers what it made of the cursor, not what was written.
        {u"mouse.cursor = 3; mouse.cursor", "4"},
        {u"mouse.cursorOverride = 5; mouse.cursorOverride", "5"},
        // Read-only properties ignore assignments.
        {u"window.xWidth = 5; mouse.x = 1; window.xWidth + ',' + mouse.x", "640,12"},
        {u"Object.keys(window).concat(Object.keys(mouse)).length", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(c.source), c.value) << c.value;

    // Changed after scripts have already read these values, so a value cached at the first read
    // would show up here.
    window.width = 800;
    mouse.x = 40;
    mouse.downButton = 2;
    // The commas make this string concatenation, so the closing "10" is the right button's 1
    // followed by the left button's 0.
    EXPECT_EQ(Value(u"window.xWidth + ',' + mouse.x + ',' + mouse.rightMouseDown + mouse.leftMouseDown"), "800,40,10");
    mouse.positionCalls = 0;
    // 40 + 40 - 7 = 73, from three property reads that must cost three host calls, even for x read
    // twice.
    EXPECT_EQ(Value(u"mouse.x + mouse.x + mouse.y"), "73");
    EXPECT_EQ(mouse.positionCalls, 3);
    EXPECT_TRUE(host.Lines().empty());
}

TEST_F(WindowAndMouseObjectsTest, CursorNumbersConvertAsEveryScriptIntegerDoes)
{
    Create(true);
    const auto value = [this](const char16_t* source) { return Value(source); };
    // The extra 1 allows for the fake keeping the cursor one higher than written; cursorOverride
    // is kept as given and needs none.
    ExpectIntegerConversions(value, "mouse.cursor", 1);
    ExpectIntegerConversions(value, "mouse.cursorOverride");
}

TEST_F(WindowAndMouseObjectsTest, WithoutHostsEveryAccessIsAGeneralScriptErrorAndTheScriptGoesOn)
{
    Create(false);
    const char* const accesses[] = {"window.xWidth",        "window.yHeight",      "mouse.x",
                                    "mouse.y",              "mouse.cursor",        "mouse.cursorOverride",
                                    "mouse.leftMouseDown",  "mouse.middleMouseDown", "mouse.rightMouseDown",
                                    "mouse.cursor = 2",     "mouse.cursorOverride = 2"};
    for (const char* access : accesses) {
        host.Clear();
        // The output call after the access proves that the error is reported without an exception:
        // a throw would end the program before "went on".
        RunProgram(world, (std::string("var v = ") + access + "; output('went on')").c_str());
        const std::vector<std::string> lines = host.Lines();
        ASSERT_EQ(lines.size(), 2u) << access;
        // Comparing the start alone leaves the script's name and position out of the check.
        EXPECT_EQ(lines[0].rfind("script error 0: General Script Error", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "output: went on") << access;
    }
}

TEST_F(WindowAndMouseObjectsTest, ScriptsMakeNoFurtherObjects)
{
    Create(true);
    EXPECT_EQ(Value(u"try { new Window(); 'made' } catch (e) { 'refused' }"), "refused");
    EXPECT_EQ(Value(u"try { new Mouse(); 'made' } catch (e) { 'refused' }"), "refused");
}
} // namespace
