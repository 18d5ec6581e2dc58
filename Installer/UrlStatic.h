#pragma once
// A text that is a web link: underlined, in link colour (purple once
// visited, the highlight colour while the pointer is over it), a hand
// cursor and the address as tooltip; a click opens the address in the
// user's browser. Only http and https addresses are opened, through the
// desktop's opener with an argument vector (Platform/Process/UrlOpener.h).
#include <cstdint>
#include <string>

typedef struct _GtkWidget GtkWidget;

// The colours as 0xRRGGBB.
inline constexpr uint32_t kLinkColor = 0x0000EE;
inline constexpr uint32_t kVisitedLinkColor = 0x551A8B;
inline constexpr uint32_t kFallbackHoverColor = 0x3584E4;

// Results of opening a link: above 32 it opened; the others name the
// reason (HyperlinkFailureReason).
inline constexpr int32_t kLinkOpened = 33;
inline constexpr int32_t kLinkRefused = 5;
inline constexpr int32_t kLinkNoProgram = 31;
inline constexpr int32_t kLinkNotStarted = 0;

// The reason shown for a result of 32 or less.
std::string HyperlinkFailureReason(int32_t code);

// Opens the address with the opener (empty: none is installed).
int32_t OpenHyperlink(const std::string& url, const std::string& opener);

class CUrlStatic {
public:
    // An empty address takes the text; an empty text shows the address.
    CUrlStatic(std::string text, std::string url, std::string opener);
    CUrlStatic(const CUrlStatic&) = delete;
    CUrlStatic& operator=(const CUrlStatic&) = delete;

    // The control (made once, on the user interface thread).
    GtkWidget* Create();

    // Opens the address; visited when that worked, else a beep and a
    // warning box with the reason. The result of OpenHyperlink.
    int32_t Click();
    void SetHovering(bool hovering);

    const std::string& GetText() const { return text_; }
    const std::string& GetUrl() const { return url_; }
    bool IsVisited() const { return visited_; }
    uint32_t GetTextColor() const;

private:
    void Redraw();

    std::string text_;
    std::string url_;
    std::string opener_;
    bool visited_ = false;
    bool hovering_ = false;
    uint32_t hoverColor_ = kFallbackHoverColor;
    GtkWidget* box_ = nullptr;
    GtkWidget* label_ = nullptr;
};
