#pragma once
// The control's splash picture, drawn by code once when the user interface
// is made: the player's name on a plain ground whose colour (the picture's
// top-left pixel, the corner colour) also fills the rest of the page.
#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

class SplashPicture {
public:
    static constexpr int32_t kWidth = 200;
    static constexpr int32_t kHeight = 100;

    SplashPicture();
    ~SplashPicture();
    SplashPicture(const SplashPicture&) = delete;
    SplashPicture& operator=(const SplashPicture&) = delete;

    // False when the picture could not be made (no memory).
    bool IsMade() const;
    int32_t GetWidth() const { return kWidth; }
    int32_t GetHeight() const { return kHeight; }
    // 0x00BBGGRR of the top-left pixel; white when the picture is missing.
    uint32_t GetCornerColor() const { return cornerColor_; }
    cairo_surface_t* GetSurface() const { return surface_; }

private:
    cairo_surface_t* surface_ = nullptr;
    uint32_t cornerColor_ = 0xFFFFFF;
};
