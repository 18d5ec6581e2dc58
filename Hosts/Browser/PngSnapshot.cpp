/*
 * Writes a bottom-up BGRA frame as an RGB PNG through libpng. CheckPngSnapshotPath tests the path
 * beforehand without creating anything; WritePngSnapshot converts the pixels, opens the file and
 * hands the rows to WriteRows. The callbacks share one PngTarget, which carries the file out to
 * WriteBytes and the reason of a failure back, and a file that could not be finished is removed.
 */
#include "Hosts/Browser/PngSnapshot.h"

#include "Common/Code/SystemErrorText.h"
#include "IO/FileHandle.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <filesystem>

namespace {
// Where the rows go, and the first failure on the way: a write's errno, or
// libpng's own message.
struct PngTarget {
    // Opened and closed by WritePngSnapshot; the callbacks only borrow it.
    int file = -1;
    int writeError = 0;
    std::string pngError;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* target = static_cast<PngTarget*>(png_get_io_ptr(png));
    if (WriteWholeRequest(target->file, data, length) < 0) {
        // Saved first, because png_error jumps out through KeepError and does not come back.
        target->writeError = errno;
        png_error(png, "write error");
    }
}

// Nothing is buffered here. With a null flush function libpng would fall back on its own, which
// takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

// libpng prints its errors and warnings unless told otherwise: the host
// tells a failure in its own one line.
void KeepError(png_structp png, png_const_charp message)
{
    auto* target = static_cast<PngTarget*>(png_get_error_ptr(png));
    if (target->pngError.empty())
        target->pngError = message ? message : "";
    // libpng requires that an error handler does not return; the jump ends at the setjmp in
    // WriteRows.
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng reports failures by longjmp; nothing with a destructor lives
// between setjmp and the calls that may jump.
bool WriteRows(PngTarget& target, png_bytep* rows, int32_t width, int32_t height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &target, &KeepError, &IgnoreWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives zero at first and non-zero when an error jumps back here, so this one branch
    // frees the structures for every later failure.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &target, &WriteBytes, &FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string CannotWrite(const std::string& path, const std::string& reason)
{
    return "cannot write the snapshot " + path + ": " + reason;
}
} // namespace

bool CheckPngSnapshotPath(const std::string& path, std::string& error)
{
    // A bare name such as "shot.png" has no parent path and means the current folder.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        error = CannotWrite(path, SystemErrorText(errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        error = CannotWrite(path, SystemErrorText(ENOTDIR));
        return false;
    }
    // An existing file must be regular and writable itself; for a new one the folder must allow
    // creating entries.
    if (::stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            error = CannotWrite(path, S_ISDIR(status.st_mode) ? SystemErrorText(EISDIR) : "not a regular file");
            return false;
        }
        if (::access(path.c_str(), W_OK) != 0) {
            error = CannotWrite(path, SystemErrorText(errno));
            return false;
        }
    } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = CannotWrite(path, SystemErrorText(errno));
        return false;
    }
    return true;
}

bool WritePngSnapshot(const std::string& path, const std::vector<uint8_t>& bgraBottomUp, int32_t width,
                      int32_t height, std::string& error)
{
    // Four bytes a pixel, so a 2 by 2 frame must hold 16. This comes before the open, which would
    // empty an existing file.
    if (width <= 0 || height <= 0 || bgraBottomUp.size() != size_t(width) * size_t(height) * 4u) {
        error = "the frame's size does not match its pixels";
        return false;
    }
    const size_t stride = size_t(width) * 3u;
    std::vector<uint8_t> rgb(stride * size_t(height));
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // y counts from the top of the picture: with a height of 3, y 0 copies the frame's row 2.
    for (size_t y = 0; y < size_t(height); ++y) {
        // The frame's first row is its bottom one.
        const uint8_t* source = bgraBottomUp.data() + (size_t(height) - 1 - y) * size_t(width) * 4u;
        uint8_t* target = rgb.data() + y * stride;
        for (size_t x = 0; x < size_t(width); ++x) {
            // Blue and red change places, and the fourth byte is dropped.
            target[x * 3 + 0] = source[x * 4 + 2];
            target[x * 3 + 1] = source[x * 4 + 1];
            target[x * 3 + 2] = source[x * 4 + 0];
        }
        // The rows point into rgb, which must keep its storage until WriteRows is done.
        rows[y] = target;
    }
    int openError = 0;
    PngTarget target;
    target.file = OpenRegularFileHandle(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666, openError);
    if (target.file < 0) {
        error = CannotWrite(path, OpenFailureText(openError));
        return false;
    }
    const bool written = WriteRows(target, rows.data(), width, height);
    // A delayed write error may show only at close, so its result counts too. Its errno is taken
    // at once, before unlink can change it.
    const int closed = ::close(target.file);
    const int closeError = errno;
    if (!written || closed != 0)
        // A cut picture is worse than none.
        ::unlink(path.c_str());
    if (!written) {
        // The system's reason comes before libpng's message, which for a failed write says only
        // "write error".
        error = CannotWrite(path, target.writeError != 0 ? SystemErrorText(target.writeError)
                                  : target.pngError.empty() ? std::string("out of memory")
                                                            : target.pngError);
        return false;
    }
    if (closed != 0) {
        error = CannotWrite(path, SystemErrorText(closeError));
        return false;
    }
    return true;
}
