#include "Hosts/Browser/PngSnapshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports failures by longjmp; nothing with a destructor lives
// between setjmp and the calls that may jump.
bool WriteRows(std::FILE* file, png_bytep* rows, int32_t width, int32_t height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool WritePngSnapshot(const std::string& path, const std::vector<uint8_t>& bgraBottomUp, int32_t width,
                      int32_t height, std::string& error)
{
    if (width <= 0 || height <= 0 || bgraBottomUp.size() != size_t(width) * size_t(height) * 4u) {
        error = "the frame's size does not match its pixels";
        return false;
    }
    const size_t stride = size_t(width) * 3u;
    std::vector<uint8_t> rgb(stride * size_t(height));
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < size_t(height); ++y) {
        // The frame's first row is its bottom one.
        const uint8_t* source = bgraBottomUp.data() + (size_t(height) - 1 - y) * size_t(width) * 4u;
        uint8_t* target = rgb.data() + y * stride;
        for (size_t x = 0; x < size_t(width); ++x) {
            target[x * 3 + 0] = source[x * 4 + 2];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + 0];
        }
        rows[y] = target;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    if (!WriteRows(file.get(), rows.data(), width, height)) {
        error = "cannot write " + path;
        return false;
    }
    if (std::fclose(file.release()) != 0) {
        error = "cannot finish " + path;
        return false;
    }
    return true;
}
