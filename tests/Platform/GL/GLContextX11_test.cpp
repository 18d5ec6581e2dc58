/*
 * Tests the GL context on real X11 windows, both one made by the caller and a child window the
 * context makes itself. The fixture keeps its own connection to the X server, so what GL claims to
 * have drawn or resized can be compared with what the server shows. ClearPresentAndCheck is the
 * common path: clear, read the back buffer, swap, then read the screen. The remaining tests hand
 * over windows that do not exist, or that vanish halfway, and expect a reported failure at a known
 * step.
 */
#include "Platform/GL/GLContext.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/X11TestScreen.h"

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) clash with GoogleTest's names: after it.
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int32_t kWidth = 40;
constexpr int32_t kHeight = 30;

// The test's own view of the X server, to make windows and to see what
// reached the screen independently of GL. Tests running side by side share
// the X server: each test that looks at the screen puts its window in a
// column of its own (0 and 1 here), and the others leave theirs unmapped.
class X11GLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as unset. Skipping in SetUp also keeps the test body from
        // running, so display_ is not used while null.
        if (!display || !*display)
            GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
        UseSoftwareGL();
        ASSERT_TRUE(screen_.Open()) << screen_.Failure();
        display_ = screen_.Display();
    }

    Window MakeWindow(int32_t column, int32_t width, int32_t height, bool map = true)
    {
        return Window(screen_.MakeWindow(column, width, height, map));
    }

    // Reads the back buffer before the swap, because its content is undefined afterwards. The
    // screen is then read through X, which tells a frame that was drawn wrongly from one that
    // never arrived.
    void ClearPresentAndCheck(GLContext& context, Window window, float red, float green, float blue)
    {
        glClearColor(red, green, blue, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const Rgba expected = {ToByte(red), ToByte(green), ToByte(blue), 255};
        int32_t width = 0;
        int32_t height = 0;
        ASSERT_TRUE(context.SurfaceSize(width, height));
        EXPECT_EQ(CheckRegion(ReadSurface(context), 0, 0, width, height, expected), "") << "back buffer";
        ASSERT_TRUE(context.SwapBuffers()) << context.LastFailure().detail;
        // Waits until GL has finished its queued work before X is asked for the pixels.
        glFinish();
        // Opposite corners, 0,0 and 39,29 for a 40 by 30 window, show that the frame fills the
        // whole window. The tolerance of 3 leaves room for rounding on the way to the screen.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{width - 1, height - 1}}) {
            const Rgba seen = screen_.ScreenPixel(window, x, y);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(seen[channel], expected[channel], 3) << "on screen at " << x << ", " << y;
        }
    }

    X11TestScreen screen_;
    Display* display_ = nullptr;
};

TEST_F(X11GLTest, DrawsIntoAnExistingWindow)
{
    const Window window = MakeWindow(0, kWidth, kHeight);
    GLContext context(GLTarget::Window(window));
    ASSERT_TRUE(context.Open()) << context.LastFailure().detail;
    EXPECT_EQ(context.NativeWindow(), uint64_t(window));
    EXPECT_TRUE(context.PixelFormat().doubleBuffered);
    EXPECT_GE(context.PixelFormat().ColorBits(), 16);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(context.SurfaceSize(width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    ClearPresentAndCheck(context, window, 0.25f, 0.5f, 0.75f);
    // A second colour shows that later swaps reach the screen too, not just the first.
    ClearPresentAndCheck(context, window, 1.0f, 0.0f, 0.0f);
}

TEST_F(X11GLTest, DrawsIntoAChildWindowItMakesAndRemovesIt)
{
    const Window parent = MakeWindow(1, 100, 80);
    Window child = 0;
    {
        GLContext context(GLTarget::ChildWindow(parent, kWidth, kHeight));
        ASSERT_TRUE(context.Open()) << context.LastFailure().detail;
        // For a child target this is the window the context made, not the parent it was given.
        child = Window(context.NativeWindow());
        ASSERT_NE(child, 0u);
        Window root = 0;
        Window childParent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        ASSERT_TRUE(XQueryTree(display_, child, &root, &childParent, &children, &count));
        // Xlib allocates the list and the caller frees it. The pointer is null when there are no
        // children.
        if (children)
            XFree(children);
        EXPECT_EQ(childParent, parent);
        ClearPresentAndCheck(context, child, 0.0f, 0.8f, 0.2f);

        ASSERT_TRUE(context.ResizeChildWindow(60, 50));
        XWindowAttributes attributes{};
        // Asked over the test's own connection, so the resize must have reached the server by the
        // time ResizeChildWindow returns.
        ASSERT_TRUE(XGetWindowAttributes(display_, child, &attributes));
        EXPECT_EQ(attributes.width, 60);
        EXPECT_EQ(attributes.height, 50);
    }
    // Teardown removed the child and left the parent alone.
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display_, parent, &root, &parentOfParent, &children, &count));
    if (children)
        XFree(children);
    // The query succeeding shows that the parent still exists, and the empty list shows that the
    // child is gone.
    EXPECT_EQ(count, 0u);
}

// Xlib's default error handler ends the process on a bad window id, so merely getting past Open
// matters here. The failure belongs to the config step, before any surface is tried.
TEST_F(X11GLTest, ABadWindowIsAFailedConfigNotACrash)
{
    // An id the server never handed out.
    const uint64_t bogus = 0x7ffffff0u;
    struct Case {
        const char* name;
        GLTarget target;
    };
    const Case cases[] = {
        {"window", GLTarget::Window(bogus)},
        {"parent of a child", GLTarget::ChildWindow(bogus, kWidth, kHeight)},
        {"window 0", GLTarget::Window(0)},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        GLContext context(item.target);
        EXPECT_FALSE(context.Open());
        EXPECT_EQ(context.LastFailure().step, GLStep::Config) << context.LastFailure().detail;
    }
    // The process and the server connection are fine afterwards.
    const Window window = MakeWindow(0, kWidth, kHeight, false);
    GLContext context(GLTarget::Window(window));
    EXPECT_TRUE(context.Open()) << context.LastFailure().detail;
}

TEST_F(X11GLTest, AWindowThatDisappearsBeforeItsSurfaceIsAFailedSurface)
{
    // Left unmapped, since nothing here looks at the screen.
    const Window window = MakeWindow(0, kWidth, kHeight, false);
    GLContext context(GLTarget::Window(window));
    // The opening steps are called one by one because Open would leave no gap in which to destroy
    // the window.
    ASSERT_TRUE(context.OpenDisplay());
    ASSERT_TRUE(context.ChooseConfig());
    XDestroyWindow(display_, window);
    // XDestroyWindow may only sit in this connection's output buffer. XSync sends it and waits
    // until the server has handled it, so the window is really gone before the surface is made.
    XSync(display_, False);
    EXPECT_FALSE(context.CreateSurface());
    EXPECT_EQ(context.LastFailure().step, GLStep::Surface);
}

}  // namespace
