/*
 * Checks the page a control draws itself while it is loading or has failed: splash, progress bar,
 * error text or plain fill. The first tests fill in a page, paint it to RGBA bytes in memory and
 * count pixels by colour inside the rectangles of its layout. The next go through a real control,
 * drawn for its container or painted into an X window whose contents are read back and compared.
 * The last ones make painting fail, by a face that throws and by a window that no longer exists.
 * Tests that need an X window are skipped when no display can be opened.
 */
#include "Client/Control/ControlPagePainter.h"

#include "Client/Support/VersionRecords.h"
#include "Client/Control/ControlErrorTexts.h"
#include "Client/Control/ControlErrors.h"
#include "Common/Code/QVExceptionClass.h"
#include "Client/Control/PageColors.h"
#include "Client/Control/ProgressBarImage.h"
#include "Client/Control/SplashPicture.h"
#include "Platform/Gui/WindowPainter.h"
#include "tests/Client/Control/ControlWithRecordingPlayer.h"
#include "tests/support/ControlLifeBed.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/ScriptedControl.h"
#include "tests/support/TestArtifacts.h"
#include "tests/support/X11TestDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <chrono>
#include <thread>

namespace {
using Rgb = std::array<int, 3>;

// Compared exactly, channel by channel, so the bar has to be drawn in flat colour; a smoothed edge
// would be counted as another colour.
constexpr Rgb kBarRgb{0x6C, 0x85, 0x9D};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// The packed colour holds red in its lowest byte: 0x332211 gives {0x11, 0x22, 0x33}.
Rgb RgbOf(uint32_t colorRef)
{
    return {ColorRefRed(colorRef), ColorRefGreen(colorRef), ColorRefBlue(colorRef)};
}

Rgb PixelAt(const std::vector<uint8_t>& rgba, int32_t width, int32_t x, int32_t y)
{
    // Four bytes a pixel, rows from the top without padding: in a picture 400 wide, pixel (5, 5)
    // starts at byte (5 * 400 + 5) * 4 = 8020. The position is not checked, so callers keep their
    // rectangles inside the picture.
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2]};
}

// Pixels of the rectangle that are not the colour.
int CountOther(const std::vector<uint8_t>& rgba, int32_t width, const Rect& box, const Rgb& color)
{
    // The right and bottom edges are exclusive, as in the layout's rectangles, so an empty
    // rectangle counts zero.
    int other = 0;
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
            other += PixelAt(rgba, width, x, y) != color;
    return other;
}

int CountColor(const std::vector<uint8_t>& rgba, int32_t width, const Rect& box, const Rgb& color)
{
    return (box.right - box.left) * (box.bottom - box.top) - CountOther(rgba, width, box, color);
}

// Lines of text drawn in white (smoothed into the ground at their edges)
// fill the box.
void ExpectWhiteText(const std::vector<uint8_t>& rgba, int32_t width, const Rect& box, const Rgb& ground)
{
    // Both bounds are loose on purpose of the smoothing: many pixels merely differ from the
    // ground, while few reach pure white. An exact count would depend on the font.
    EXPECT_GT(CountOther(rgba, width, box, ground), 400);
    EXPECT_GT(CountColor(rgba, width, box, kWhite), 10);
}

class PagePainterTest : public ::testing::Test {
protected:
    ControlPage Page(int32_t width, int32_t height) const
    {
        ControlPage page;
        page.width = width;
        page.height = height;
        // Laid out from the size of the same splash the painter draws, so the rectangles the tests
        // look into are those the painter fills. The other fields keep their defaults until a test
        // sets them.
        page.layout = ComputeControlLayout(width, height, splash.GetWidth(), splash.GetHeight());
        return page;
    }

    Rgb Corner() const { return RgbOf(splash.GetCornerColor()); }

    // Declared before the painter, which is given its address: members are built in this order and
    // destroyed in reverse, so the picture outlives its user.
    SplashPicture splash;
    ControlPagePainter painter{&splash};
};

TEST_F(PagePainterTest, WhileLoadingThePageShowsTheSplashOnItsCornerColour)
{
    ASSERT_TRUE(splash.IsMade());
    const ControlPage page = Page(400, 300);
    const std::vector<uint8_t> rgba = painter.PaintRgba(page);
    ASSERT_EQ(rgba.size(), 400u * 300u * 4u);
    EXPECT_TRUE(SaveRgbaScreenshot(rgba.data(), 400, 300, "control-page-splash"));
    const ControlLayout& layout = page.layout;
    // Outside the picture: the corner colour; inside: the picture itself.
    EXPECT_EQ(PixelAt(rgba, 400, 5, 5), Corner());
    EXPECT_EQ(PixelAt(rgba, 400, 395, 295), Corner());
    const Rect picture{layout.splashX, layout.splashY, layout.splashX + splash.GetWidth(),
                       layout.splashY + splash.GetHeight()};
    EXPECT_GT(CountOther(rgba, 400, picture, Corner()), 500);
    // No progress before the first report.
    const Rect bar{layout.progressX, layout.progressY, layout.progressX + layout.progressWidth,
                   layout.progressY + kProgressBarHeight};
    EXPECT_EQ(CountOther(rgba, 400, bar, Corner()), 0);
}

TEST_F(PagePainterTest, TheProgressBarFillsItsShareInTheBarColourOnBlack)
{
    // The bar is as wide as the picture, 200 pixels here, and filled is that width times done /
    // total: 30 of 100 gives 60.
    struct Case {
        int32_t done;
        int32_t total;
        int32_t filled;  // of 200 pixels
    };
    // 65536 of 65536 would become 0 of 0 if cut to 16 bits, yet the bar must be full. A negative
    // done counts as nothing, and a total of zero leaves the bar empty instead of dividing by it.
    const Case cases[] = {
        {30, 100, 60}, {0, 100, 0}, {100, 100, 200},
        // Never more than full, never wrapped at 16 bits.
        {150, 100, 200}, {70000, 140000, 100}, {65536, 65536, 200}, {-5, 100, 0}, {5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.done) + "/" + std::to_string(c.total));
        ControlPage page = Page(400, 300);
        page.progressStarted = true;
        page.progressDone = c.done;
        page.progressTotal = c.total;
        const std::vector<uint8_t> rgba = painter.PaintRgba(page);
        if (c.done == 30) {
            EXPECT_TRUE(SaveRgbaScreenshot(rgba.data(), 400, 300, "control-page-progress"));
        }
        const ControlLayout& layout = page.layout;
        const int32_t top = layout.progressY;
        const int32_t left = layout.progressX;
        // The two counts add up to the whole area of the bar, so no pixel in it may have a third
        // colour.
        EXPECT_EQ(CountColor(rgba, 400, Rect{left, top, left + 200, top + kProgressBarHeight}, kBarRgb),
                  c.filled * kProgressBarHeight);
        EXPECT_EQ(CountColor(rgba, 400, Rect{left, top, left + 200, top + kProgressBarHeight}, kBlack),
                  (200 - c.filled) * kProgressBarHeight);
        // The splash stays above it.
        EXPECT_EQ(PixelAt(rgba, 400, left - 1, top + 5), Corner());
    }
}

TEST_F(PagePainterTest, TheErrorPageShowsItsTextInWhiteOnTheCornerColour)
{
    ControlPage page = Page(400, 300);
    page.fatalError = true;
    // A background colour of the page gives way to the corner colour.
    page.backgroundGiven = true;
    // Pure green, far from white and easy to tell from the splash's corner, so a page that wrongly
    // kept it would fail at the first pixel checked.
    page.background = 0x00FF00;
    page.progressStarted = true;
    page.progressDone = 50;
    page.progressTotal = 100;
    page.errorText = MakeControlErrorTexts(MakeHResult(0x80044E3Au), u"").shortText;
    const std::vector<uint8_t> rgba = painter.PaintRgba(page);
    EXPECT_TRUE(SaveRgbaScreenshot(rgba.data(), 400, 300, "control-page-error"));
    EXPECT_EQ(PixelAt(rgba, 400, 2, 2), Corner());
    const Rect& box = page.layout.errorText;
    ExpectWhiteText(rgba, 400, box, Corner());
    // Above the text box only white is ruled out, while below it each pixel has to be the plain
    // ground.
    EXPECT_EQ(CountColor(rgba, 400, Rect{0, 0, 400, box.top}, kWhite), 0);
    EXPECT_EQ(CountOther(rgba, 400, Rect{0, box.bottom, 400, 300}, Corner()), 0);
    // No progress bar on the error page: the same page without progress.
    page.progressStarted = false;
    // Compared byte for byte with the first painting, which had progress at 50 of 100; a trace of
    // the bar anywhere would make them differ.
    EXPECT_EQ(painter.PaintRgba(page), rgba);
}

TEST_F(PagePainterTest, AControlSmallerThanTheSplashShowsOnlyItsFill)
{
    ControlPage page = Page(100, 50);
    page.progressStarted = true;
    page.progressDone = 1;
    page.progressTotal = 2;
    const std::vector<uint8_t> rgba = painter.PaintRgba(page);
    EXPECT_EQ(CountOther(rgba, 100, Rect{0, 0, 100, 50}, Corner()), 0);
    page.backgroundGiven = true;
    // The fill is the corner colour until the page gives a background, which then takes over. On
    // the error page above it does not.
    page.background = 0x332211;
    EXPECT_EQ(CountOther(painter.PaintRgba(page), 100, Rect{0, 0, 100, 50}, Rgb{0x11, 0x22, 0x33}), 0);
    // Without the splash switch only the fill shows, whatever fits.
    ControlPage plain = Page(400, 300);
    // At 400 by 300 both splash and bar would fit, so their absence here comes from the switch and
    // not from the size.
    plain.splashOn = false;
    plain.progressStarted = true;
    plain.progressDone = 1;
    plain.progressTotal = 2;
    EXPECT_EQ(CountOther(painter.PaintRgba(plain), 400, Rect{0, 0, 400, 300}, Corner()), 0);
}

// The control itself draws its page for the container in states 1 to 3.
TEST(ControlPageDrawTest, TheControlsViewShowsTheSplashThenTheErrorPageWhoseClickOpensHelp)
{
    // Runs on one control from loading to error, so the second drawing also shows that the error
    // page replaces the splash.
    ScriptedControl scripted;
    ASSERT_TRUE(scripted.Activate(400, 300));
    ASSERT_EQ(scripted.Control().GetControlState(), TuvikClient::kLoading);
    const SplashPicture splash;
    const Rgb corner = RgbOf(splash.GetCornerColor());
    const std::vector<uint8_t> loading = scripted.DrawTopDown(400, 300);
    ASSERT_FALSE(loading.empty());
    EXPECT_EQ(PixelAt(loading, 400, 1, 1), corner);
    EXPECT_GT(CountOther(loading, 400, Rect{100, 100, 300, 200}, corner), 500);

    // Set before the help is opened, because the version goes into the address as vers. The id
    // there is the fatal error's code in hex.
    ASSERT_TRUE(SetCurrentVersion("2.0.3.41"));
    scripted.Control().SetFatalError(MakeHResult(0x80044E3Au), 0, u"", u"", 1);
    ASSERT_EQ(scripted.Control().GetControlState(), TuvikClient::kError);
    EXPECT_EQ(scripted.Face().GetErrorShortText(),
              u"The required version of OpenGL is not installed\n\nClick here for additional information.");
    const std::vector<uint8_t> failed = scripted.DrawTopDown(400, 300);
    ASSERT_FALSE(failed.empty());
    EXPECT_TRUE(SaveRgbaScreenshot(failed.data(), 400, 300, "control-view-error"));
    ExpectWhiteText(failed, 400, scripted.Face().GetLayout().errorText, corner);

    scripted.Face().OpenErrorHelp();
    EXPECT_EQ(scripted.desktopUrls,
              (std::vector<std::string>{"https://support.tuvik.example/client/error/clienterrorhelp.php3"
                                        "?lang=en&vers=2.0.3.41&id=80044E3A"}));
}

// Reads what an X window shows.
std::vector<uint8_t> ReadWindow(Display* display, Window window, int32_t width, int32_t height)
{
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    // Callers have to check for the empty result: two empty pictures would compare as equal.
    if (!image)
        return {};
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Takes the pixel as 8 bits a channel with red at bits 16 to 23, so 0x6C859D gives 6C,
            // 85, 9D; a display with another layout would give wrong colours.
            const unsigned long pixel = XGetPixel(image, x, y);
            uint8_t* out = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
            out[0] = (pixel >> 16) & 0xFF;
            out[1] = (pixel >> 8) & 0xFF;
            out[2] = pixel & 0xFF;
            // CountDiffering compares this byte as well, so a picture held against the window must
            // be opaque too.
            out[3] = 0xFF;
        }
    }
    XDestroyImage(image);
    return rgba;
}

// Pixels of the two pictures that differ by more than a rounding.
int CountDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Different sizes give -1, which fails a comparison with 0 instead of passing for equal.
    // Otherwise the count goes by channel bytes, so one pixel can add up to four.
    if (a.size() != b.size())
        return -1;
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += std::abs(int(a[i]) - int(b[i])) > 2;
    return differing;
}

// A mapped X window of the test's own, white until something paints it.
class TestWindow {
public:
    TestWindow(int32_t width, int32_t height) : display_(OpenTestDisplay())
    {
        if (!display_)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, width, height, 0, 0,
                                      WhitePixel(display_, DefaultScreen(display_)));
        // Asked for before mapping, or the first Expose could be missed and the wait below would
        // never end. That event tells that the window is visible; drawing before it could be lost.
        XSelectInput(display_, window_, ExposureMask);
        XMapWindow(display_, window_);
        XEvent event;
        XWindowEvent(display_, window_, ExposureMask, &event);
        XSync(display_, False);
    }
    ~TestWindow()
    {
        if (!display_)
            return;
        // The window goes first, as it can no longer be destroyed through a closed connection.
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    // A copy would destroy the same window and close the same connection a second time.
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool IsOpen() const { return display_ != nullptr; }
    Display* GetDisplay() const { return display_; }
    // An X window is a number and not an address; it is merely carried in a pointer and must not
    // be dereferenced.
    void* Handle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window_)); }
    std::vector<uint8_t> Read(int32_t width, int32_t height) const { return ReadWindow(display_, window_, width, height); }
    // Paints the window black from this connection, as another window
    // covering it would leave it.
    void Blacken(int32_t width, int32_t height) const
    {
        const GC gc = XCreateGC(display_, window_, 0, nullptr);
        XSetForeground(display_, gc, BlackPixel(display_, DefaultScreen(display_)));
        XFillRectangle(display_, window_, gc, 0, 0, width, height);
        XFreeGC(display_, gc);
        // Waits until the server has done the fill. The control may paint through another
        // connection, and without this the black could arrive after its page.
        XSync(display_, False);
    }

private:
    Display* display_;
    Window window_ = 0;
};

// The control in a window of the test's own, showing its page.
class ControlPageWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 360;
    static constexpr int32_t kHeight = 240;

    void SetUp() override
    {
        // Skipping returns from here, and the test body is then not run, so the tests below can
        // rely on an open window and a page that was read.
        if (!window.IsOpen())
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(scripted.Activate(kWidth, kHeight, window.Handle()));
        scripted.Face().Repaint();
        page = window.Read(kWidth, kHeight);
        ASSERT_FALSE(page.empty());
    }

    std::vector<uint8_t> Shown() const { return window.Read(kWidth, kHeight); }

    // Declared before the control, so it is destroyed after it and the control has its window up
    // to its own end.
    TestWindow window{kWidth, kHeight};
    ScriptedControl scripted;
    // What the window showed once the page was painted.
    std::vector<uint8_t> page;
    const SplashPicture splash;
};

TEST_F(ControlPageWindowTest, ThePageIsPaintedIntoTheControlsXWindow)
{
    EXPECT_TRUE(SaveRgbaScreenshot(page.data(), kWidth, kHeight, "control-page-window"));
    // The container's drawing and the window's contents come by different ways and must agree
    // within the rounding that CountDiffering allows.
    EXPECT_EQ(CountDiffering(scripted.DrawTopDown(kWidth, kHeight), page), 0);
    EXPECT_EQ(PixelAt(page, kWidth, 3, 3), RgbOf(splash.GetCornerColor()));
}

// The window's paint message draws the page again over whatever lost it,
// and switching the splash shows at once.
TEST_F(ControlPageWindowTest, APaintMessageAndTheSplashSwitchPaintThePageAgain)
{
    window.Blacken(kWidth, kHeight);
    // Shows that the page is really gone; otherwise the comparison after the paint message would
    // pass without any painting.
    ASSERT_EQ(PixelAt(Shown(), kWidth, 3, 3), kBlack);
    // Starts at a value the handler does not give, so the 0 below proves that it was written.
    intptr_t result = -1;
    EXPECT_TRUE(scripted.Control().OnWindowMessage({WindowMessage::kPaint, 0, 0}, nullptr, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CountDiffering(Shown(), page), 0);

    // Without the splash the page is its fill colour alone.
    const Rect whole{0, 0, kWidth, kHeight};
    // The splash must be visible in the reference picture first, or its disappearance below would
    // prove nothing.
    EXPECT_GT(CountOther(page, kWidth, whole, RgbOf(splash.GetCornerColor())), 0);
    EXPECT_EQ(scripted.Control().put_splash(0), S_FALSE);
    const std::vector<uint8_t> plain = Shown();
    EXPECT_EQ(CountOther(plain, kWidth, whole, RgbOf(splash.GetCornerColor())), 0);
    EXPECT_EQ(CountDiffering(scripted.DrawTopDown(kWidth, kHeight), plain), 0);
    scripted.Control().put_splash(1);
    EXPECT_EQ(CountDiffering(Shown(), page), 0);
}

// A paint that fails stops the control with its error page, once; a paint
// of that error page that fails too is only logged.
TEST(ControlPaintFailureTest, AFailedPaintBecomesTheFatalErrorOnceAndTheErrorPagesOwnFailureIsOnlyLogged)
{
    constexpr int32_t kWidth = 120;
    constexpr int32_t kHeight = 90;
    const HRESULT engineCode = MakeHResult(0x80043C8Cu);
    struct Case {
        const char* name;
        std::function<void()> failure;
        HRESULT fatal;
    };
    const Case cases[] = {
        {"an engine exception keeps its code", [&] { ThrowQVException(u"Core\\Render2\\Page", 12, engineCode); },
         engineCode},
        {"any other failure is the control's", [] { throw std::runtime_error("no pixels"); }, kControlFailure},
    };
    TestWindow window{kWidth, kHeight};
    if (!window.IsOpen())
        GTEST_SKIP() << "no display";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedCapturingLog log;
        // Declared before the control and therefore destroyed after it, also when an assertion
        // leaves the loop early.
        RecordingFace face;
        ScriptedControl scripted;
        ASSERT_TRUE(scripted.Activate(kWidth, kHeight, window.Handle()));
        TuvikClient& control = scripted.Control();
        // While presenting, the page is not the control's to paint, so the failure below would not
        // be reached in the way this test means.
        ASSERT_NE(control.GetControlState(), TuvikClient::kPresenting);
        control.SetFace(&face);
        face.repaintFailure = c.failure;
        intptr_t result = -1;
        EXPECT_TRUE(control.OnWindowMessage({WindowMessage::kPaint, 0, 0}, nullptr, result));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(control.GetFatalError(), c.fatal);
        // One message makes two paints: the first throws and becomes the fatal error, then the
        // error page is painted at once and throws as well.
        EXPECT_EQ(control.GetControlState(), TuvikClient::kError);
        // The error page was tried at once and failed too.
        EXPECT_EQ(face.repaints, 2);
        EXPECT_TRUE(control.OnWindowMessage({WindowMessage::kPaint, 0, 0}, nullptr, result));
        EXPECT_EQ(face.repaints, 3);
        EXPECT_EQ(control.GetFatalError(), c.fatal);
        EXPECT_EQ(CountLogged(log, "LOGID_CONTROLSETFATALERROR"), 1u);
        // One record for the error page tried at once and one for the message after it. The very
        // first failure is not among them, since it was reported as the fatal error.
        EXPECT_EQ(CountLogged(log, "LOGID_CONTROLERRORPAGENOTPAINTED"), 2u);
        // Once the page can be drawn again it is, without another error.
        face.repaintFailure = nullptr;
        EXPECT_TRUE(control.OnWindowMessage({WindowMessage::kPaint, 0, 0}, nullptr, result));
        EXPECT_EQ(face.repaints, 4);
        EXPECT_EQ(CountLogged(log, "LOGID_CONTROLERRORPAGENOTPAINTED"), 2u);
        EXPECT_EQ(control.GetFatalError(), c.fatal);
        control.SetFace(scripted.Control().GetFace());
    }
}

TEST(WindowPainterTest, AWindowThatIsGoneIsNotPaintedAndDoesNotEndTheProcess)
{
    Display* display = OpenTestDisplay();
    if (!display)
        GTEST_SKIP() << "no display";
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, window);
    // The server must have destroyed the window before the painter uses its number, or the painter
    // could still find it there.
    XSync(display, False);
    XCloseDisplay(display);
    WindowPainter painter;
    const std::vector<uint8_t> pixels(10 * 10 * 4, 0x80);
    // Drawing to a window that is gone raises an X error, and Xlib's default handler ends the
    // process on one. Reaching the next line is therefore part of the test, besides the false
    // result.
    EXPECT_FALSE(painter.Paint(window, pixels.data(), 10, 10));
    EXPECT_FALSE(painter.Paint(0, pixels.data(), 10, 10));
}
} // namespace
