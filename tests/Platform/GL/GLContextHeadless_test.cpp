/*
 * Runs a real GL context on an offscreen surface with the software driver, so drawing, reading
 * back, swapping and teardown can be tested without a window. The fixture opens one context per
 * test and leaves it current on the test's thread, which the direct gl calls depend on. Opening
 * goes through display, config, surface, context and make-current in that order, and the failure
 * tests stop in between to see which step is reported. The swap hint and extension tests cover
 * what the context adds to the driver's own functions.
 */
#include "Platform/GL/GLContext.h"
#include "tests/support/GLTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;

using SwapHintEntry = void (*)(int32_t, int32_t, int32_t, int32_t);

// Blanks around both the list and the name let the first and last entries match, while a longer
// name that merely contains this one does not: "GL_EXT_bgra" is not found in "GL_EXT_bgra_x".
bool ListsWholeName(const std::string& list, const std::string& name)
{
    return (" " + list + " ").find(" " + name + " ") != std::string::npos;
}

// GoogleTest builds a new fixture for each test, so pack state, hints and clear colours of one
// test cannot reach the next.
class HeadlessGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSoftwareGL();
        context_ = std::make_unique<GLContext>(GLTarget::Headless(kWidth, kHeight));
        // A failed ASSERT in SetUp keeps the test body from running, so the bodies can use the
        // context without checking it again.
        ASSERT_TRUE(context_->Open()) << context_->LastFailure().detail;
    }

    std::unique_ptr<GLContext> context_;
};

TEST_F(HeadlessGLTest, OpensACompatibilityContextOnTheRequestedFormat)
{
    const GLPixelFormat& format = context_->PixelFormat();
    EXPECT_GE(format.ColorBits(), 16);
    EXPECT_GT(format.depthBits, 0);
    GLint depthBits = 0;
    // The driver's own count for the current surface is compared with the recorded format, which
    // shows that the context really runs on the config it reports.
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(depthBits, format.depthBits);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(context_->SurfaceSize(width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // An offscreen target has no window, and 0 stands for that.
    EXPECT_EQ(context_->NativeWindow(), 0u);

    // Fixed-function drawing only works in the compatibility profile.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 0.0f);
    // With identity matrices the quad spans the middle half of each axis: x from 16 to 48 and y
    // from 12 to 36 on the 64 by 48 surface. The square checked below, from 24,16 to 40,32, lies
    // well inside it, and the bottom four rows lie outside.
    glBegin(GL_QUADS);
    glVertex2f(-0.5f, -0.5f);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const PixelImage image = ReadSurface(*context_);
    ASSERT_FALSE(image.bytes.empty());
    EXPECT_EQ(CheckRegion(image, 24, 16, 16, 16, {255, 255, 0, 255}), "");
    EXPECT_EQ(CheckRegion(image, 0, 0, kWidth, 4, {0, 0, 0, 255}), "");
}

TEST_F(HeadlessGLTest, ReadsBackTheClearedSurfaceAndAScissoredViewport)
{
    const float border[] = {0.2f, 0.4f, 0.6f};
    const float viewport[] = {0.9f, 0.1f, 0.3f};
    glClearColor(border[0], border[1], border[2], 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A viewport in the lower left quarter, as GL counts rows: bottom-up.
    glEnable(GL_SCISSOR_TEST);
    // The scissor box limits the second clear to 32 by 24 pixels. It has to be switched off again
    // afterwards, since it would also limit later clears.
    glScissor(0, 0, kWidth / 2, kHeight / 2);
    glClearColor(viewport[0], viewport[1], viewport[2], 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Reading comes after the swap on purpose: the frame on an offscreen surface must still be
    // there once it has been presented.
    ASSERT_TRUE(context_->SwapBuffers()) << context_->LastFailure().detail;

    const Rgba borderBytes = {ToByte(border[0]), ToByte(border[1]), ToByte(border[2]), 0};
    const Rgba viewportBytes = {ToByte(viewport[0]), ToByte(viewport[1]), ToByte(viewport[2]), 0};
    const PixelImage image = ReadSurface(*context_);
    ASSERT_FALSE(image.bytes.empty()) << context_->LastFailure().detail;
    EXPECT_EQ(CheckRegion(image, 0, 0, kWidth / 2, kHeight / 2, viewportBytes), "");
    // The right half over the full height and the upper half over the full width together cover
    // all that lies outside the box, so a viewport that is too large or upside down is caught.
    EXPECT_EQ(CheckRegion(image, kWidth / 2, 0, kWidth / 2, kHeight, borderBytes), "");
    EXPECT_EQ(CheckRegion(image, 0, kHeight / 2, kWidth, kHeight / 2, borderBytes), "");

    // BGRA swaps red and blue against RGBA; same pixel, same rectangle.
    uint8_t bgra[4] = {};
    ASSERT_TRUE(context_->ReadPixels(1, 1, 1, 1, GLPixelOrder::BGRA, bgra, sizeof bgra));
    // Pixel 1,1 lies in the box, whose red and blue differ (0.9 and 0.3), so an order that was not
    // swapped would show.
    const Rgba rgba = image.At(1, 1);
    EXPECT_EQ(bgra[0], rgba[2]);
    EXPECT_EQ(bgra[1], rgba[1]);
    EXPECT_EQ(bgra[2], rgba[0]);
}

TEST_F(HeadlessGLTest, ReadPixelsRefusesRequestsOutsideTheSurfaceOrTheBuffer)
{
    struct Case {
        const char* name;
        int32_t x, y, width, height;
        size_t bufferSize;
    };
    // 64 * 48 * 4 is 12288 bytes. The rows that test the rectangle pass this size, so the buffer
    // cannot be the reason for their refusal.
    const size_t full = size_t(kWidth) * kHeight * 4;
    // The edge rows miss by one pixel: 61 + 4 is 65 in a width of 64, and 45 + 4 is 49 in a height
    // of 48. Twice INT32_MAX does not fit in an int32_t, so a bounds check that adds x and width
    // in that type cannot be relied on. A 4 by 4 read needs 64 bytes and is offered 63.
    const Case cases[] = {
        {"negative x", -1, 0, 4, 4, full},
        {"negative y", 0, -1, 4, 4, full},
        {"empty width", 0, 0, 0, 4, full},
        {"negative height", 0, 0, 4, -4, full},
        {"past the right edge", kWidth - 3, 0, 4, 4, full},
        {"past the top edge", 0, kHeight - 3, 4, 4, full},
        {"overflowing sum", INT32_MAX, 0, INT32_MAX, 1, full},
        {"buffer one byte short", 0, 0, 4, 4, 4 * 4 * 4 - 1},
        {"whole surface into a short buffer", 0, 0, kWidth, kHeight, full - 4},
    };
    // The marker bytes show whether a refused read wrote anything, and the 16 extra bytes catch
    // writes just past a full surface.
    std::vector<uint8_t> buffer(full + 16, 0xAB);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_FALSE(context_->ReadPixels(item.x, item.y, item.width, item.height, GLPixelOrder::RGBA,
                                          buffer.data(), item.bufferSize));
        // A request refused for its arguments is recorded as a failure too, so the caller can find
        // out which step said no.
        EXPECT_EQ(context_->LastFailure().step, GLStep::ReadPixels);
    }
    for (uint8_t byte : buffer)
        ASSERT_EQ(byte, 0xAB);
    // The size of 4 would be enough for one pixel, so the null pointer alone must cause the
    // refusal.
    EXPECT_FALSE(context_->ReadPixels(0, 0, 1, 1, GLPixelOrder::RGBA, nullptr, 4));
}

TEST_F(HeadlessGLTest, ReadPixelsLeavesThePackStateAsItWas)
{
    // These values are set so that they would do harm if they stayed in force during the read:
    // skipping 3 pixels of 4 bytes would put the first pixel at byte 12, where the guard bytes
    // begin.
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ROW_LENGTH, 100);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 3);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Three pixels, 12 bytes: any leftover alignment, row length or skip
    // would write past them or shift them.
    std::vector<uint8_t> buffer(3 * 4 + 8, 0xAB);
    // The size passed is 12 although the buffer holds 20, which leaves eight guard bytes behind
    // the pixels.
    ASSERT_TRUE(context_->ReadPixels(0, 0, 3, 1, GLPixelOrder::RGBA, buffer.data(), 12));
    for (size_t i = 0; i < 12; i += 4)
        EXPECT_EQ(buffer[i], 255) << i;
    for (size_t i = 12; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0xAB) << i;
    // Asked of GL itself, because ReadPixels has to put back the caller's values after using its
    // own.
    GLint alignment = 0, rowLength = 0, skipPixels = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(rowLength, 100);
    EXPECT_EQ(skipPixels, 3);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(HeadlessGLTest, OnlyTheOwningThreadTouchesTheContext)
{
    // The entry point takes no context argument, so it has to find the context through the calling
    // thread. The pointer is fetched here, on the owning thread, and then called from the other
    // one.
    const auto entry = reinterpret_cast<SwapHintEntry>(GLContext::GetProcAddress("glAddSwapHintRectWIN"));
    ASSERT_NE(entry, nullptr);
    // Each result starts with the value that would fail the test, so the expected one can come
    // only from the other thread's calls.
    bool current = true;
    bool read = true;
    bool swapped = true;
    std::string extensions = "unset";
    uint8_t pixel[4] = {1, 2, 3, 4};
    std::thread other([&] {
        current = context_->IsCurrentOnThisThread() || GLContext::CurrentOnThisThread() != nullptr;
        read = context_->ReadPixels(0, 0, 1, 1, GLPixelOrder::BGRA, pixel, sizeof pixel);
        swapped = context_->SwapBuffers();
        extensions = context_->ExtensionString();
        entry(1, 2, 3, 4);
    });
    // The results are plain variables. Joining first makes the thread's writes visible here and
    // keeps them from racing the checks.
    other.join();
    EXPECT_FALSE(current);
    EXPECT_FALSE(read);
    EXPECT_FALSE(swapped);
    EXPECT_EQ(extensions, "");
    // The refused read left the caller's buffer as it was.
    EXPECT_EQ(pixel[0], 1);
    EXPECT_EQ(pixel[3], 4);
    // The other thread has no current context, so its hint was dropped rather than recorded on
    // this one.
    EXPECT_FALSE(context_->PendingSwapHint().has_value());
    // The owner still can.
    EXPECT_TRUE(context_->IsCurrentOnThisThread());
    EXPECT_EQ(GLContext::CurrentOnThisThread(), context_.get());
    // The refused calls must not have taken the context away from its owner or left it unusable.
    EXPECT_TRUE(context_->ReadPixels(0, 0, 1, 1, GLPixelOrder::BGRA, pixel, sizeof pixel));
}

TEST_F(HeadlessGLTest, ExtensionListHasTheDriversAndTheSwapHint)
{
    // GL_EXTENSIONS as one string belongs to the compatibility profile. A core context answers
    // null, from which no std::string can be made.
    const std::string driver = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // If the driver listed the name itself, the next check could no longer tell whether the
    // context had added it.
    ASSERT_FALSE(ListsWholeName(driver, "GL_WIN_swap_hint")) << "the driver now has it; this test needs a new look";
    const std::string list = context_->ExtensionString();
    EXPECT_TRUE(ListsWholeName(list, "GL_WIN_swap_hint")) << list;
    // The driver's list must stand unchanged at the front, with additions coming after it.
    EXPECT_EQ(list.compare(0, driver.size(), driver), 0);
    // The player's start-up check needs these of the driver.
    EXPECT_TRUE(ListsWholeName(list, "GL_EXT_bgra"));
    EXPECT_TRUE(ListsWholeName(list, "GL_ARB_multitexture"));
}

TEST_F(HeadlessGLTest, SwapHintIsRecordedUntilTheNextSwap)
{
    const auto entry = reinterpret_cast<SwapHintEntry>(GLContext::GetProcAddress("glAddSwapHintRectWIN"));
    ASSERT_NE(entry, nullptr);
    entry(0, 0, kWidth, kHeight);
    // A second hint replaces the first instead of joining it, so 1, 2, 3, 4 is what remains.
    entry(1, 2, 3, 4);
    ASSERT_TRUE(context_->PendingSwapHint().has_value());
    EXPECT_EQ(*context_->PendingSwapHint(), (GLSwapHintRect{1, 2, 3, 4}));
    // The hint is advisory: the swap presents everything and forgets it.
    ASSERT_TRUE(context_->SwapBuffers());
    EXPECT_FALSE(context_->PendingSwapHint().has_value());

    // Names of the driver's functions resolve through the same lookup as the hint, and a null name
    // gives null.
    EXPECT_NE(GLContext::GetProcAddress("glActiveTextureARB"), nullptr);
    EXPECT_NE(GLContext::GetProcAddress("glClientActiveTextureARB"), nullptr);
    EXPECT_EQ(GLContext::GetProcAddress(nullptr), nullptr);
}

TEST_F(HeadlessGLTest, ClosingOneContextLeavesTheOthersOfTheProcessWorking)
{
    // Headless contexts share one EGL display; the first to close must not
    // end it under the second.
    auto second = std::make_unique<GLContext>(GLTarget::Headless(8, 8));
    ASSERT_TRUE(second->Open()) << second->LastFailure().detail;
    // Opening the second context made it current in place of the first. Closing the first must
    // therefore not clear the thread's current context, which is no longer its own.
    context_.reset();
    EXPECT_EQ(GLContext::CurrentOnThisThread(), second.get());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(second->SwapBuffers()) << second->LastFailure().detail;
    EXPECT_EQ(CheckRegion(ReadSurface(*second), 0, 0, 8, 8, {0, 255, 0, 255}), "");
    // This one is current, so closing it leaves the thread with none.
    second.reset();
    EXPECT_EQ(GLContext::CurrentOnThisThread(), nullptr);

    // The last one out ended the display; a new context starts it again.
    GLContext third(GLTarget::Headless(4, 4));
    ASSERT_TRUE(third.Open()) << third.LastFailure().detail;
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(CheckRegion(ReadSurface(third), 0, 0, 4, 4, {0, 0, 255, 255}), "");
}

TEST(HeadlessGLFailureTest, EachStepReportsItsOwnFailure)
{
    UseSoftwareGL();
    // The lambdas capture nothing and so convert to plain function pointers, which lets each row
    // stop the opening sequence at a different point.
    struct Case {
        const char* name;
        GLTarget target;
        bool (*run)(GLContext&);
        GLStep expected;
    };
    const Case cases[] = {
        {"an empty pbuffer", GLTarget::Headless(0, 16), [](GLContext& c) { return c.Open(); }, GLStep::Surface},
        {"config before display", GLTarget::Headless(4, 4), [](GLContext& c) { return c.ChooseConfig(); }, GLStep::Config},
        {"surface before config", GLTarget::Headless(4, 4),
         [](GLContext& c) { return c.OpenDisplay() && c.CreateSurface(); }, GLStep::Surface},
        {"context before config", GLTarget::Headless(4, 4),
         [](GLContext& c) { return c.OpenDisplay() && c.CreateContext(); }, GLStep::Context},
        {"current without a context", GLTarget::Headless(4, 4),
         [](GLContext& c) { return c.OpenDisplay() && c.ChooseConfig() && c.CreateSurface() && c.MakeCurrent(); },
         GLStep::MakeCurrent},
        {"swap before current", GLTarget::Headless(4, 4),
         [](GLContext& c) {
             // The && chain stops at the first step that fails. If an earlier step broke,
             // LastFailure would name that step and the row would fail instead of passing by
             // accident.
             return c.OpenDisplay() && c.ChooseConfig() && c.CreateSurface() && c.CreateContext() && c.SwapBuffers();
         },
         GLStep::Swap},
        {"an X server that is not there", GLTarget::ChildWindow(1, 4, 4, "unix:987654"),
         [](GLContext& c) { return c.Open(); }, GLStep::Display},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        {
            // The inner block destroys the failed context before the next one opens, so its
            // cleanup after a half-finished opening is tested as well.
            GLContext context(item.target);
            EXPECT_FALSE(item.run(context));
            EXPECT_EQ(context.LastFailure().step, item.expected) << context.LastFailure().detail;
            EXPECT_FALSE(context.LastFailure().detail.empty());
            EXPECT_FALSE(context.IsCurrentOnThisThread());
        }
        // What the failed context had made is gone, and nothing stops the next.
        GLContext next(GLTarget::Headless(4, 4));
        EXPECT_TRUE(next.Open()) << next.LastFailure().detail;
    }
}

}  // namespace
