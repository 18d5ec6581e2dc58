#pragma once
// Paints the control's page (what the control shows while its presentation
// can't be seen): the fill, the splash picture, the progress bar, or the
// error text.
#include "Client/Control/ControlLayout.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
class SplashPicture;

// What the page is made of at one moment.
struct ControlPage {
    int32_t width = 0;
    int32_t height = 0;
    ControlLayout layout;
    // The page's splash switch.
    bool splashOn = true;
    // The background colour the page gave (0x00BBGGRR), if any.
    bool backgroundGiven = false;
    uint32_t background = 0xFFFFFF;
    // A fatal error and its short text.
    bool fatalError = false;
    std::u16string errorText;
    // Progress: shown once the first report came.
    bool progressStarted = false;
    int32_t progressDone = 0;
    int32_t progressTotal = 0;
};

class ControlPagePainter {
public:
    // The splash picture may be missing (null): the page then fills white.
    explicit ControlPagePainter(const SplashPicture* splash) : splash_(splash) {}

    // Paints the page into the context at (0, 0).
    void Paint(const ControlPage& page, cairo_t* cairo) const;
    // Paints it into RGBA pixels, rows top to bottom; empty for an empty page.
    std::vector<uint8_t> PaintRgba(const ControlPage& page) const;

    // The colour the page is filled with (0x00BBGGRR).
    uint32_t FillColor(const ControlPage& page) const;
    uint32_t CornerColor() const;

private:
    void PaintErrorText(const ControlPage& page, cairo_t* cairo) const;

    const SplashPicture* splash_;
};

// The largest page painted; a larger control is painted at this size.
inline constexpr int32_t kMaxPageSide = 16384;
