/*
 * Ties the control's state to what the user sees in place of the presentation. UpdateLayout
 * records the position and whether the face paints; Repaint then asks the owner for the page's
 * state, adds size, layout and error text, renders RGBA pixels and paints them into the window.
 * SetErrorTexts supplies what both the error page and OpenErrorHelp use, and menu calls pass
 * through to the context menu.
 */
#include "Client/Control/ControlFace.h"

#include "Common/Code/Utf8.h"
#include "Core/Player/IPlayer.h"
#include "Client/Control/ControlErrorTexts.h"
#include "Client/Control/ControlWarnings.h"
#include "Client/Control/ErrorHelpLink.h"

namespace {
constexpr HRESULT kUserInterfaceFailed = MakeHResult(0x80044E21u);
constexpr const char16_t* kErrorHelpTarget = u"_TuvikClientError_";
} // namespace

// The menu reads options_ after the argument has been moved into it, which relies on options_
// being declared before menu_.
ControlFace::ControlFace(IControlFaceOwner& owner, ControlFaceOptions options)
    : owner_(owner),
      options_(std::move(options)),
      menu_(owner, options_.launcher ? options_.launcher : DetachedProgramLauncher(), options_.libraryDirectory,
            options_.versionText)
{
    // Filled in here so that ShowDriverWarning can call it without a test.
    if (!options_.driverLacksFeatures)
        options_.driverLacksFeatures = DriverLacksLookFeatures;
}

ControlFace::~ControlFace() = default;

HRESULT ControlFace::CreateUserInterface()
{
    splash_ = std::make_unique<SplashPicture>();
    // The picture object is kept even on failure; the layout then works with whatever size it
    // reports.
    return splash_->IsMade() ? S_OK : kUserInterfaceFailed;
}

void ControlFace::DestroyUserInterface()
{
    splash_.reset();
}

void ControlFace::ShowDriverWarning()
{
    ShowDriverWarningOnce(options_.driverLacksFeatures());
}

void ControlFace::ShowDeprecatedPresentationWarning()
{
    ShowDeprecatedPresentationWarningOnce();
}

void ControlFace::SetErrorTexts(HRESULT code, const std::u16string& text)
{
    errorCode_ = code;
    errorShortText_ = MakeControlErrorTexts(code, text).shortText;
}

void ControlFace::UpdateLayout(const Rect& position, bool painting)
{
    position_ = position;
    painting_ = painting;
    // While the face paints, only the layout is worked out. Otherwise the player gets the area,
    // with its origin at 0,0 and not at the position's own corner, and layout_ keeps its last
    // value.
    if (painting) {
        const int32_t splashWidth = splash_ ? splash_->GetWidth() : 0;
        const int32_t splashHeight = splash_ ? splash_->GetHeight() : 0;
        layout_ = ComputeControlLayout(position.Width(), position.Height(), splashWidth, splashHeight);
        return;
    }
    if (IPlayer* player = owner_.MenuPlayer()) {
        const Rect viewport{0, 0, position.Width(), position.Height()};
        player->SetViewportRect(&viewport);
    }
}

ControlPage ControlFace::CurrentPage(int32_t width, int32_t height) const
{
    ControlPage page = owner_.FacePage();
    page.width = width;
    page.height = height;
    // Computed afresh for the size asked for, not taken from layout_, because PaintPage may be
    // called with a size other than the window's.
    page.layout = ComputeControlLayout(width, height, splash_ ? splash_->GetWidth() : 0,
                                       splash_ ? splash_->GetHeight() : 0);
    if (page.fatalError)
        page.errorText = errorShortText_;
    return page;
}

std::vector<uint8_t> ControlFace::PaintPage(int32_t width, int32_t height) const
{
    const ControlPagePainter painter(splash_.get());
    return painter.PaintRgba(CurrentPage(width, height));
}

void ControlFace::Repaint()
{
    const GuiOwner window = owner_.FaceWindow();
    const ControlPage state = owner_.FacePage();
    // A fatal error is painted even when the last layout said that the face does not paint.
    if (window == 0 || (!painting_ && !state.fatalError))
        return;
    // Limits the sides before the pixel buffer is made, since the position can be larger than a
    // page may be.
    const int32_t width = std::min(position_.Width(), kMaxPageSide);
    const int32_t height = std::min(position_.Height(), kMaxPageSide);
    const std::vector<uint8_t> pixels = PaintPage(width, height);
    if (!pixels.empty())
        windowPainter_.Paint(window, pixels.data(), width, height);
}

void ControlFace::ShowContextMenu(int32_t x, int32_t y)
{
    menu_.Show(owner_.FaceWindow(), x, y);
}

bool ControlFace::IsContextMenuOpen() const
{
    return menu_.IsOpen();
}

intptr_t ControlFace::RunMenuCommand(int32_t id)
{
    return menu_.RunCommand(id);
}

void ControlFace::OpenErrorHelp()
{
    // Zero is the state before an error was set, and there is no help page to open.
    if (errorCode_ == 0)
        return;
    std::u16string url;
    TryUtf8ToUtf16(ErrorHelpUrl(errorCode_), url);
    owner_.MenuOpenUrl(url, kErrorHelpTarget);
}
