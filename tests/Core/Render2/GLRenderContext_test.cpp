/*
 * Checks the render context against a real headless GL context, by its getters, by GL state
 * queries, by captured log lines and by pixels read back. The fixture opens the GL context on the
 * test's thread but only constructs the render context, so a test can look at it before Open; most
 * then call OpenWholeSurface, which also sets a viewport. Clear, Render, Present and ReadPixels
 * are exercised from there. One test reads pixels from a second thread, which works only while the
 * first thread keeps rendering.
 */
#include "Core/Render2/GLRenderContext.h"
#include "Platform/GL/GLContext.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/WaitUntil.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
// Differs from 0, the starting value of Option2, so a mix-up of the two options would show.
constexpr uint8_t kOption1 = 7;

// A render context on a headless GL context that the test opens and makes
// current on its own thread.
class GLRenderContextTest : public ::testing::Test {
protected:
    // Software GL is chosen before the context is created. context_ is declared after gl_, so it
    // is destroyed first, while the GL context still exists.
    void SetUp() override
    {
        UseSoftwareGL();
        gl_ = std::make_unique<GLContext>(GLTarget::Headless(kWidth, kHeight));
        ASSERT_TRUE(gl_->Open()) << gl_->LastFailure().detail;
        context_ = std::make_unique<GLRenderContext>(&kOption1);
    }

    // The viewport is empty until it is set, and Clear logs a line for an empty one, so tests that
    // count log lines need it set here.
    void OpenWholeSurface()
    {
        context_->Open(nullptr, kWidth, kHeight);
        const Rect viewport{0, 0, kWidth, kHeight};
        context_->SetViewport(&viewport);
    }

    // The whole surface in one colour, whatever the render context set.
    void Fill(float red, float green, float blue)
    {
        // The scissor test would confine glClear to the current scissor box, so it is off for the
        // fill. It is switched on again afterwards because Open leaves it on.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(red, green, blue, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }

    std::unique_ptr<GLContext> gl_;
    std::unique_ptr<GLRenderContext> context_;
};

TEST_F(GLRenderContextTest, StartsWithItsDefaultsAndStoresWhatThePlayerSets)
{
    EXPECT_EQ(context_->BackgroundColor(), Color(0.8f, 0.0f, 0.4f, 1.0f));
    EXPECT_EQ(context_->Option1(), kOption1);
    EXPECT_EQ(context_->Option2(), 0);
    // These are the values before Open: the viewport is empty and no layer is open.
    EXPECT_TRUE(context_->ActiveViewport().IsEmpty());
    EXPECT_TRUE(context_->IsLayerClosed());

    const Rect viewport{4, 6, 30, 20};
    const uint8_t option = 3;
    // Each setter gets a value unlike the default, so the getters below cannot pass on an
    // untouched field.
    context_->SetViewport(&viewport);
    context_->SetOption1(&option);
    context_->SetOption2(&option);
    context_->SetScaleMode(2);
    context_->SetPresentationSize(320, 240);
    context_->SetWindowSize(50, 40);
    context_->SetBackgroundColor(0.1f, 0.2f, 0.3f);
    // Null pointers leave the values alone.
    context_->SetViewport(nullptr);
    context_->SetOption1(nullptr);
    context_->SetOption2(nullptr);
    EXPECT_EQ(context_->ActiveViewport().right, 30);
    EXPECT_EQ(context_->ActiveViewport().bottom, 20);
    EXPECT_EQ(context_->Option1(), 3);
    EXPECT_EQ(context_->Option2(), 3);
    EXPECT_EQ(context_->ScaleMode(), 2);
    EXPECT_EQ(context_->PresentationWidth(), 320);
    EXPECT_EQ(context_->PresentationHeight(), 240);
    EXPECT_EQ(context_->WindowWidth(), 50);
    EXPECT_EQ(context_->WindowHeight(), 40);
    EXPECT_EQ(context_->BackgroundColor(), Color(0.1f, 0.2f, 0.3f, 1.0f));

    // Neither number is a plausible size, so finding both unchanged shows that GetOutputSize
    // writes nothing to its arguments.
    int32_t width = -5;
    int32_t height = 123;
    context_->GetOutputSize(&width, &height);
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, 123);
}

TEST_F(GLRenderContextTest, OpenSetsTheFixedStateAndReadsTheLimits)
{
    // Lighting off and flat shading are the opposite of what is expected below, so those two
    // checks pass only if Open sets the state itself.
    glDisable(GL_LIGHTING);
    glShadeModel(GL_FLAT);
    OpenWholeSurface();
    EXPECT_EQ(context_->WindowWidth(), kWidth);
    EXPECT_EQ(context_->WindowHeight(), kHeight);
    for (const GLenum capability : {GL_TEXTURE_2D, GL_SCISSOR_TEST, GL_LIGHTING, GL_DEPTH_TEST, GL_NORMALIZE})
        EXPECT_TRUE(glIsEnabled(capability)) << std::hex << capability;
    struct IntegerState {
        GLenum name;
        GLint expected;
    };
    const IntegerState states[] = {
        {GL_SHADE_MODEL, GL_SMOOTH},
        {GL_BLEND_SRC, GL_SRC_ALPHA},
        {GL_BLEND_DST, GL_ONE},
        {GL_DEPTH_FUNC, GL_LESS},
        {GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR},
        {GL_LIGHT_MODEL_LOCAL_VIEWER, 0},
        {GL_LIGHT_MODEL_TWO_SIDE, 0},
    };
    for (const IntegerState& state : states) {
        // Starts at -1 because some expected values are 0: a query that GL rejects leaves the
        // variable alone and must not look like a match.
        GLint value = -1;
        glGetIntegerv(state.name, &value);
        EXPECT_EQ(value, state.expected) << std::hex << state.name;
    }
    GLfloat ambient[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // GL's own default ambient is 0.2, 0.2, 0.2, 1, so the zeros show that Open replaced it.
    EXPECT_EQ(std::vector<GLfloat>(ambient, ambient + 4), (std::vector<GLfloat>{0, 0, 0, 1}));

    GLint lights = 0;
    GLint units = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // GL guarantees at least 8 lights. The exact limits depend on the driver, so they are compared
    // with what GL itself reports.
    EXPECT_GE(lights, 8);
    EXPECT_EQ(context_->MaxLights(), lights);
    EXPECT_EQ(context_->MaxTextureUnits(), units);
    // An error flag stays set until it is read, so this one call covers the GL calls made since
    // the last read, those in Open included.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLRenderContextTest, ClearFillsTheWindowPartWithTheBackgroundColour)
{
    OpenWholeSurface();
    struct Case {
        const char* name;
        float red, green, blue;
        Rgba expected;
    };
    // Components are turned into bytes after clamping: 1.5 becomes 255 and -0.5 becomes 0. The
    // background setter is thus free to pass values outside 0 to 1 on to GL.
    const Case cases[] = {
        {"a colour", 0.2f, 0.6f, 1.0f, {ToByte(0.2f), ToByte(0.6f), 255, 255}},
        {"white", 1.0f, 1.0f, 1.0f, {255, 255, 255, 255}},
        {"components beyond 0..1 clamped by GL", 1.5f, -0.5f, 2.0f, {255, 0, 255, 255}},
    };
    // A window smaller than the surface: the clear stays inside it.
    constexpr int32_t windowWidth = 40;
    constexpr int32_t windowHeight = 30;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Blackens the whole surface first, so that anything Clear paints outside the window
        // stands out and the previous case leaves no colour behind.
        Fill(0.0f, 0.0f, 0.0f);
        context_->SetWindowSize(windowWidth, windowHeight);
        context_->SetBackgroundColor(item.red, item.green, item.blue);
        context_->Clear();
        const PixelImage image = ReadSurface(*gl_);
        ASSERT_FALSE(image.bytes.empty());
        EXPECT_EQ(CheckRegion(image, 0, 0, windowWidth, windowHeight, item.expected), "");
        // With a 40 x 30 window on the 64 x 48 surface, this strip is x 40 to 63 at full height
        // and the next is y 30 to 47 at full width. They overlap in the corner, and together they
        // cover all that lies outside the window.
        EXPECT_EQ(CheckRegion(image, windowWidth, 0, kWidth - windowWidth, kHeight, {0, 0, 0, 255}), "");
        EXPECT_EQ(CheckRegion(image, 0, windowHeight, kWidth, kHeight - windowHeight, {0, 0, 0, 255}), "");
        // Clear also sets the GL viewport to the window size; the viewport from OpenWholeSurface
        // does not survive it.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4),
                  (std::vector<GLint>{0, 0, windowWidth, windowHeight}));
    }
}

TEST_F(GLRenderContextTest, ClearLogsAnEmptyWindowAndAnEmptyViewportAndGoesOn)
{
    OpenWholeSurface();
    const std::string window = "\"Rendering to empty window\"";
    const std::string viewport = "\"Rendering to empty active viewport\"";
    struct Case {
        const char* name;
        int32_t width, height;
        Rect viewport;
        std::vector<std::string> lines;
    };
    // A window or viewport counts as empty only when neither side has an extent. A window of 0 x
    // 48 and a viewport of {5, 5, 5, 9}, 0 wide and 4 high, log nothing, while {8, 8, 2, 2}, whose
    // right and bottom lie before its left and top, counts as empty.
    const Case cases[] = {
        {"nothing empty", kWidth, kHeight, {0, 0, 10, 10}, {}},
        {"a window of 0 x 0", 0, 0, {0, 0, 10, 10}, {window}},
        {"a window of 0 width only", 0, kHeight, {0, 0, 10, 10}, {}},
        {"an empty viewport", kWidth, kHeight, {5, 5, 5, 5}, {viewport}},
        {"a viewport with height only", kWidth, kHeight, {5, 5, 5, 9}, {}},
        {"both", 0, 0, {8, 8, 2, 2}, {window, viewport}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        context_->SetWindowSize(item.width, item.height);
        context_->SetViewport(&item.viewport);
        // A new log for each case, made after the setters, so it holds only what the two clears
        // write.
        ScopedCapturingLog log;
        context_->Clear();
        // The second call shows that the message is repeated on each clear and not held back after
        // the first.
        context_->Clear();
        std::vector<std::string> lines;
        for (const ScopedCapturingLog::Entry& entry : log.Entries()) {
            lines.push_back(entry.text);
            EXPECT_EQ(entry.source, "Core\\Render2\\GLRenderContext");
            EXPECT_EQ(entry.level, 1);
            EXPECT_EQ(entry.category, 0x20u);
            // The two messages carry different line values, so the expected one is chosen by the
            // text.
            EXPECT_EQ(entry.line, entry.text == window ? 291 : 295);
        }
        // With both empty, the expected order is window, viewport, window, viewport: each clear
        // reports the window first.
        std::vector<std::string> twice = item.lines;
        twice.insert(twice.end(), item.lines.begin(), item.lines.end());
        EXPECT_EQ(lines, twice);
    }
}

TEST_F(GLRenderContextTest, RenderWithoutItemsClearsPresentsAndLeavesTheBatchesClosed)
{
    OpenWholeSurface();
    // Black beforehand, so the colour found later must come from Render.
    Fill(0.0f, 0.0f, 0.0f);
    context_->SetBackgroundColor(0.25f, 0.5f, 0.75f);
    ScopedCapturingLog log;
    context_->Render();
    EXPECT_TRUE(context_->IsLayerClosed());
    // The components times 255 are 63.75, 127.5 and 191.25, which round to 64, 128 and 191.
    EXPECT_EQ(CheckRegion(ReadSurface(*gl_), 0, 0, kWidth, kHeight, {64, 128, 191, 255}), "");
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(GLRenderContextTest, PresentLogsGLErrorsUntilTheProcessHasLoggedThirty)
{
    OpenWholeSurface();
    // An error left pending here would be reported by the first Present and upset the text or the
    // count.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ScopedCapturingLog log;
    // The count belongs to the process, not to one context, so tests run earlier may have used
    // part of the limit. The loop makes up just the rest; if the limit is already reached it makes
    // no pass and no entries are expected.
    const int32_t before = GLRenderContext::GLErrorReportCount();
    // One error a frame: GL keeps one flag per kind of error.
    for (int32_t report = before; report < GLRenderContext::kGLErrorReportLimit; ++report) {
        // 0xFFFF names no capability, so GL raises GL_INVALID_ENUM and changes nothing else.
        glEnable(0xFFFF);
        context_->Present();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the report read the error";
    }
    EXPECT_EQ(GLRenderContext::GLErrorReportCount(), GLRenderContext::kGLErrorReportLimit);
    const std::vector<ScopedCapturingLog::Entry> entries = log.Entries();
    ASSERT_EQ(entries.size(), size_t(GLRenderContext::kGLErrorReportLimit - before));
    for (const ScopedCapturingLog::Entry& entry : entries) {
        EXPECT_TRUE(entry.plain);
        EXPECT_EQ(entry.text, "invalid enumerant");
    }

    // The next error is neither logged nor read.
    glEnable(0xFFFF);
    context_->Present();
    EXPECT_EQ(log.Entries().size(), entries.size());
    // The flag is still set because Present no longer asks for errors once the limit is reached.
    // Reading it here also clears it.
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    EXPECT_EQ(GLRenderContext::GLErrorReportCount(), GLRenderContext::kGLErrorReportLimit);
}

TEST_F(GLRenderContextTest, ReadPixelsOnTheOwningThreadGivesBgraRowsBottomUp)
{
    OpenWholeSurface();
    context_->SetBackgroundColor(1.0f, 0.5f, 0.0f);
    context_->Clear();
    // The top row in another colour, to see the row order.
    glScissor(0, kHeight - 1, kWidth, 1);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Room for 2 x 2 pixels of 4 bytes, filled with a marker.
    std::vector<uint8_t> pixels(size_t(4) * 2 * 2, 0x11);
    // Reads columns 3 and 4 of rows 46 and 47, so the block straddles the border between the
    // orange rows and the blue top row.
    context_->ReadPixels(pixels.data(), 3, kHeight - 2, 2, 2);
    // The expected rows hold blue, green and red without the fourth byte, which is not checked.
    // They therefore step by 3 where the pixels step by 4.
    const std::vector<uint8_t> lowerRow = {0, ToByte(0.5f), 255, 0, ToByte(0.5f), 255};
    const std::vector<uint8_t> upperRow = {255, 0, 0, 255, 0, 0};
    for (int32_t pixel = 0; pixel < 2; ++pixel) {
        for (int32_t channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(pixels[size_t(pixel * 4 + channel)], lowerRow[size_t(pixel * 3 + channel)], 2);
            // The second row starts at byte 8, after two pixels of 4 bytes. For pixel 1 and
            // channel 2 this compares byte 14 with upperRow[5].
            EXPECT_NEAR(pixels[size_t(8 + pixel * 4 + channel)], upperRow[size_t(pixel * 3 + channel)], 2);
        }
    }
}

TEST_F(GLRenderContextTest, ReadPixelsFromAnotherThreadIsServedByTheRenderPass)
{
    OpenWholeSurface();
    context_->SetBackgroundColor(0.0f, 1.0f, 0.5f);
    constexpr int32_t size = 8;
    std::vector<uint8_t> pixels(size_t(size) * size * 4, 0x11);
    // Atomic because the host thread sets it while this thread polls it.
    std::atomic<bool> finished{false};
    std::thread host([&] {
        // No GL context is current here.
        context_->ReadPixels(pixels.data(), 0, 0, size, size);
        finished = true;
    });
    // The request may arrive just after a pass has looked for one, so passes are repeated until
    // the reader is done. A single Render could miss it.
    EXPECT_TRUE(WaitUntil([&] {
        context_->Render();
        return finished.load();
    }));
    // The join comes after the loop because the reader waits for a render pass; joining first
    // would block both threads. It also makes the written pixels visible to this thread.
    host.join();
    for (size_t offset = 0; offset < pixels.size(); offset += 4) {
        ASSERT_NEAR(pixels[offset], ToByte(0.5f), 2) << "blue at " << offset / 4;
        ASSERT_NEAR(pixels[offset + 1], 255, 2) << "green at " << offset / 4;
        ASSERT_NEAR(pixels[offset + 2], 0, 2) << "red at " << offset / 4;
    }
}

TEST_F(GLRenderContextTest, ReadPixelsReadsNothingBeforeOpenOrForAnEmptyRectangle)
{
    std::vector<uint8_t> pixels(64, 0x11);
    // No pass is running here, so the join returns only because ReadPixels gives up at once when
    // the context is not open.
    std::thread host([&] { context_->ReadPixels(pixels.data(), 0, 0, 2, 2); });
    host.join();
    context_->ReadPixels(pixels.data(), 0, 0, 2, 2);
    EXPECT_EQ(pixels, std::vector<uint8_t>(64, 0x11)) << "before Open";

    OpenWholeSurface();
    // A zero or negative side means nothing to read; the marker bytes show that the buffer is not
    // touched.
    for (const auto& [width, height] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, 4}}) {
        context_->ReadPixels(pixels.data(), 0, 0, width, height);
        EXPECT_EQ(pixels, std::vector<uint8_t>(64, 0x11)) << width << " x " << height;
    }
    // There is nothing to compare here: the call passes if it returns without writing through the
    // null pointer.
    context_->ReadPixels(nullptr, 0, 0, 2, 2);
}

}  // namespace
