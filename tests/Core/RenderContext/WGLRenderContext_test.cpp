/*
 * Drives a WGLRenderContext through opening, drawing a plain background, reading back and
 * teardown, first off screen and then in real X11 windows. A null window handle selects off-screen
 * drawing. A context has to be opened and given its viewport and window size before its frames
 * mean anything, which OpenAndSize does in that order. Pixels are checked both by ReadPixels, on
 * the drawing thread or on another one, and by looking at the screen through the X server. Failed
 * opens are caught and compared by error code, file and line.
 */
#include "Core/RenderContext/WGLRenderContext.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Platform/GL/GLContext.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11TestScreen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 32;

// An X window id is an integer, while Open takes a pointer-sized handle. The step through
// uintptr_t makes the width change explicit before the cast.
void* AsWindowHandle(uint64_t window)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

// Opens with the whole window as the viewport, the way the player's first
// frame does.
void OpenAndSize(WGLRenderContext& context, void* window)
{
    context.Open(window, kWidth, kHeight);
    const Rect viewport{0, 0, kWidth, kHeight};
    context.SetViewport(&viewport);
    context.SetWindowSize(kWidth, kHeight);
}

// What an exception carried, copied out so that it can be checked after the catch block. `raised`
// stays false if nothing was thrown.
struct Raised {
    bool raised = false;
    HRESULT code = 0;
    std::string file;
    int32_t line = 0;
};

// Handles CQVExceptionClass alone; an exception of another type passes through and fails the test.
template <typename Action>
Raised Catch(Action&& action)
{
    Raised result;
    try {
        action();
    } catch (const CQVExceptionClass& error) {
        result = {true, error.GetCode(), Utf16ToUtf8Lossy(error.GetFile().View()), error.GetLine()};
    }
    return result;
}

// The frame read back through the render context from a thread with no GL
// context, served by the render passes the test runs meanwhile.
std::vector<uint8_t> ReadFromHostThread(WGLRenderContext& context)
{
    // The 0x11 fill is a dark grey that none of the drawn frames uses, so a read that leaves the
    // buffer untouched fails the colour check.
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0x11);
    std::atomic<bool> finished{false};
    std::thread host([&] {
        context.ReadPixels(pixels.data(), 0, 0, kWidth, kHeight);
        finished = true;
    });
    // The reader waits on another thread while this one keeps rendering, since a render pass is
    // what serves its request. Joining without these passes could block for good.
    EXPECT_TRUE(WaitUntil([&] {
        context.Render();
        return finished.load();
    }));
    host.join();
    return pixels;
}

// Returns an empty string on a match, otherwise the first differing pixel, so a failed comparison
// prints its own explanation. Alpha is not compared.
std::string CheckBgra(const std::vector<uint8_t>& pixels, Rgba expected)
{
    for (size_t offset = 0; offset + 4 <= pixels.size(); offset += 4) {
        // The buffer holds blue, green, red, alpha; reading offsets 2, 1, 0 puts the channels in
        // the order of `expected`.
        const int seen[3] = {pixels[offset + 2], pixels[offset + 1], pixels[offset]};
        for (int channel = 0; channel < 3; ++channel) {
            // Two steps of slack per channel absorb rounding between float colours and bytes.
            if (std::abs(seen[channel] - int(expected[size_t(channel)])) > 2)
                return "pixel " + std::to_string(offset / 4) + " is " + std::to_string(seen[0]) + " " +
                       std::to_string(seen[1]) + " " + std::to_string(seen[2]);
        }
    }
    return {};
}

class WGLRenderContextTest : public ::testing::Test {
protected:
    // Runs before a test body makes its first context, so the contexts use software GL.
    void SetUp() override { UseSoftwareGL(); }
};

TEST_F(WGLRenderContextTest, WithoutAWindowItDrawsOffScreenAndReadsBack)
{
    WGLRenderContext context;
    OpenAndSize(context, nullptr);
    // Two colours in one context: a read that returned the previous frame would pass the first
    // round and fail the second. The first colour, 0.2, 0.4, 0.6, is 51, 102, 153 in bytes.
    const struct {
        float red, green, blue;
    } frames[] = {{0.2f, 0.4f, 0.6f}, {1.0f, 0.0f, 0.0f}};
    for (const auto& frame : frames) {
        context.SetBackgroundColor(frame.red, frame.green, frame.blue);
        const Rgba expected = {ToByte(frame.red), ToByte(frame.green), ToByte(frame.blue), 255};
        EXPECT_EQ(CheckBgra(ReadFromHostThread(context), expected), "");
        // And on its own thread, between frames.
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0x11);
        context.ReadPixels(pixels.data(), 0, 0, kWidth, kHeight);
        EXPECT_EQ(CheckBgra(pixels, expected), "");
    }
}

TEST_F(WGLRenderContextTest, BeforeOpenNothingIsDrawnAndNothingRaises)
{
    WGLRenderContext context;
    context.SetWindowSize(kWidth, kHeight);
    ScopedCapturingLog log;
    EXPECT_NO_THROW(context.Render());
    EXPECT_NO_THROW(context.Clear());
    EXPECT_NO_THROW(context.Present());
    // Two by two pixels of four bytes each. The fill must survive, as there is no frame to copy
    // from.
    std::vector<uint8_t> pixels(16, 0x11);
    context.ReadPixels(pixels.data(), 0, 0, 2, 2);
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0x11));
    // Not even the empty-viewport line: no clear ran.
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(GLContext::CurrentOnThisThread(), nullptr);
}

TEST_F(WGLRenderContextTest, OpenLogsTheSameMissingExtensionsEveryTimeButNeverTheSwapHint)
{
    std::vector<std::vector<std::string>> opens;
    // Each round makes a new context, so a list that was logged once per process would be missing
    // in the second.
    for (int open = 0; open < 2; ++open) {
        ScopedCapturingLog log;
        WGLRenderContext context;
        OpenAndSize(context, nullptr);
        std::vector<std::string> lines;
        for (const ScopedCapturingLog::Entry& entry : log.Entries()) {
            if (!entry.plain)
                continue;
            EXPECT_NE(entry.text.find(" not available on this driver."), std::string::npos) << entry.text;
            EXPECT_EQ(entry.text.find("GL_WIN_swap_hint"), std::string::npos) << entry.text;
            lines.push_back(entry.text);
        }
        // A set drops repeats, so equal sizes mean that no line was logged twice.
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << "a line twice";
        opens.push_back(lines);
    }
    EXPECT_EQ(opens[0], opens[1]);
}

TEST_F(WGLRenderContextTest, AnOffScreenBufferWithoutPixelsCannotTakeAPixelFormat)
{
    WGLRenderContext context;
    const Raised raised = Catch([&] { context.Open(nullptr, 0, 0); });
    EXPECT_TRUE(raised.raised);
    EXPECT_EQ(uint32_t(raised.code), 0x80043B25u);
    EXPECT_EQ(raised.file, "_Win32\\Render\\WGLRenderContext");
    // The line tells the two failures apart: 92 without a window, 88 for a window that has no
    // pixel format. The error code and file are the same for both.
    EXPECT_EQ(raised.line, 92);
    // The failed open leaves a context that draws nothing.
    EXPECT_NO_THROW(context.Render());
}

// Under an X server: CI runs the tests under xvfb-run.
class X11WGLRenderContextTest : public WGLRenderContextTest {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        // The skip returns from SetUp and keeps the test body from running, so `screen_` is never
        // used unopened.
        if (!display || !*display)
            GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
        WGLRenderContextTest::SetUp();
        ASSERT_TRUE(screen_.Open()) << "cannot connect to DISPLAY " << display;
    }

    void ExpectOnScreen(uint64_t window, Rgba expected)
    {
        // Two opposite corners and the centre, here (0, 0), (24, 16) and (47, 31), so a frame that
        // is shifted or too small is noticed.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 1, kHeight - 1}}) {
            const Rgba seen = screen_.ScreenPixel(window, x, y);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(seen[size_t(channel)], expected[size_t(channel)], 3) << "on screen at " << x << ", " << y;
        }
    }

    X11TestScreen screen_;
};

TEST_F(X11WGLRenderContextTest, DrawsIntoTheWindowPresentsAndReadsBack)
{
    const uint64_t window = screen_.MakeWindow(kScreenColumnRenderContext, kWidth, kHeight);
    WGLRenderContext context;
    OpenAndSize(context, AsWindowHandle(window));
    const struct {
        float red, green, blue;
    } frames[] = {{0.25f, 0.5f, 0.75f}, {0.0f, 0.8f, 0.2f}};
    for (const auto& frame : frames) {
        context.SetBackgroundColor(frame.red, frame.green, frame.blue);
        const Rgba expected = {ToByte(frame.red), ToByte(frame.green), ToByte(frame.blue), 255};
        // Reading back also renders the frame, so it has to come before the look at the screen.
        EXPECT_EQ(CheckBgra(ReadFromHostThread(context), expected), "") << "read back";
        ExpectOnScreen(window, expected);
    }
}

TEST_F(X11WGLRenderContextTest, TeardownLetsGoOfTheWindowSoANewContextCanDrawThere)
{
    const uint64_t window = screen_.MakeWindow(kScreenColumnRenderContextReopen, kWidth, kHeight);
    {
        // The inner scope destroys the context before the checks below, which need it gone while
        // its window remains.
        WGLRenderContext context;
        OpenAndSize(context, AsWindowHandle(window));
        context.SetBackgroundColor(1.0f, 0.0f, 0.0f);
        context.Render();
    }
    // The frame was finished before the context went; the window stays.
    ExpectOnScreen(window, {255, 0, 0, 255});
    EXPECT_TRUE(screen_.WindowExists(window));
    EXPECT_EQ(GLContext::CurrentOnThisThread(), nullptr);

    // Draws in another colour, since red left over from the first context would otherwise pass for
    // a new frame.
    WGLRenderContext next;
    OpenAndSize(next, AsWindowHandle(window));
    next.SetBackgroundColor(0.0f, 0.0f, 1.0f);
    next.Render();
    ExpectOnScreen(window, {0, 0, 255, 255});
}

TEST_F(X11WGLRenderContextTest, AWindowThatDoesNotExistHasNoPixelFormat)
{
    // An id the server never handed out.
    const uint64_t bogus = 0x7ffffff0u;
    {
        WGLRenderContext context;
        const Raised raised = Catch([&] { context.Open(AsWindowHandle(bogus), kWidth, kHeight); });
        EXPECT_TRUE(raised.raised);
        EXPECT_EQ(uint32_t(raised.code), 0x80043B25u);
        EXPECT_EQ(raised.file, "_Win32\\Render\\WGLRenderContext");
        EXPECT_EQ(raised.line, 88);
        EXPECT_NO_THROW(context.Render());
    }
    // The process and the server are fine afterwards.
    const uint64_t unmapped = screen_.MakeWindow(0, kWidth, kHeight, false);
    WGLRenderContext context;
    EXPECT_NO_THROW(context.Open(AsWindowHandle(unmapped), kWidth, kHeight));
}

}  // namespace
