#pragma once
// The control's face: its page while the presentation can't be seen
// (splash picture, progress bar, error text), painted into its window and
// for the container's view, the error page's help link, the context menu
// and the warnings.
#include "Platform/Gui/MessageBox.h"
#include "Platform/Gui/WindowPainter.h"
#include "Client/Control/ControlContextMenu.h"
#include "Client/Control/ControlLayout.h"
#include "Client/Control/ControlPagePainter.h"
#include "Client/Control/IControlFace.h"
#include "Client/Control/SplashPicture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The control as its face sees it.
class IControlFaceOwner : public IControlMenuTarget {
public:
    // The control's window (0 off-screen).
    virtual GuiOwner FaceWindow() const = 0;
    // The page's parts that the control keeps: splash switch, background,
    // fatal error, progress. The face adds its size, layout and texts.
    virtual ControlPage FacePage() const = 0;

protected:
    ~IControlFaceOwner() = default;
};

struct ControlFaceOptions {
    // Starts the applet host; by default a detached process whose output
    // goes to the log.
    ProgramLauncher launcher;
    // Whether the OpenGL driver lacks what presentations need to look
    // right; by default a probe of the driver.
    std::function<bool()> driverLacksFeatures;
    // Where the applet host lies: the engine library's directory.
    std::string libraryDirectory;
    // The engine library's file version for the About item.
    std::string versionText;
};

class ControlFace final : public IControlFace {
public:
    ControlFace(IControlFaceOwner& owner, ControlFaceOptions options);
    ~ControlFace();
    ControlFace(const ControlFace&) = delete;
    ControlFace& operator=(const ControlFace&) = delete;

    HRESULT CreateUserInterface() override;
    void DestroyUserInterface() override;
    void ShowDriverWarning() override;
    void SetErrorTexts(HRESULT code, const std::u16string& text) override;
    void UpdateLayout(const Rect& position, bool painting) override;
    void Repaint() override;
    void ShowContextMenu(int32_t x, int32_t y) override;
    bool IsContextMenuOpen() const override;
    intptr_t RunMenuCommand(int32_t id) override;
    void OpenErrorHelp() override;

    // The warning for a presentation of an older authoring version.
    void ShowDeprecatedPresentationWarning();
    // The page as it is now at width x height: RGBA, rows top to bottom.
    std::vector<uint8_t> PaintPage(int32_t width, int32_t height) const;
    const ControlLayout& GetLayout() const { return layout_; }
    const std::u16string& GetErrorShortText() const { return errorShortText_; }

private:
    ControlPage CurrentPage(int32_t width, int32_t height) const;

    IControlFaceOwner& owner_;
    ControlFaceOptions options_;
    ControlContextMenu menu_;
    std::unique_ptr<SplashPicture> splash_;
    Rect position_{0, 0, 0, 0};
    bool painting_ = false;
    ControlLayout layout_;
    HRESULT errorCode_ = 0;
    std::u16string errorShortText_;
    WindowPainter windowPainter_;
};
