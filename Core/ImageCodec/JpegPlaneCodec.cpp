/*
 * Each call passes one plane through libjpeg row by row, using a malloc'd line that holds one or
 * three bytes per pixel. The outer functions own that line, the libjpeg structure and the callback
 * tables, while Compress and Decompress hold the setjmp and the calls that can fail, so cleanup
 * runs on success and on error alike. When encoding, libjpeg writes straight into the memory
 * buffer's spare capacity, and the size is settled when the stream is finished. When decoding, all
 * the input is present from the start, so a request for more means truncated data.
 */
#include "Core/ImageCodec/JpegPlaneCodec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace {
// libjpeg's error manager with the jump back into the coder.
struct ErrorManager {
    // Must stay the first member: ErrorExit receives only a pointer to base and casts it back to
    // the whole struct. Destination and Source rely on the same layout.
    jpeg_error_mgr base;
    jmp_buf jump;
    // Where libjpeg's text goes, when the caller wants it.
    CodecFailure* failure;
};

void ErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (errors->failure) {
        char text[JMSG_LENGTH_MAX] = {};
        (*info->err->format_message)(info, text);
        errors->failure->Tell(text);
    }
    // libjpeg does not expect error_exit to return, so control has to leave here; the ERREXIT
    // calls in the destination callbacks end up on this line too.
    longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

void InstallErrorManager(ErrorManager& errors)
{
    // Fills in all the default handlers, so the two replacements must come after it.
    jpeg_std_error(&errors.base);
    errors.base.error_exit = ErrorExit;
    errors.base.output_message = IgnoreMessage;
}

struct Destination {
    jpeg_destination_mgr base;
    CodecMemoryBuffer* buffer;
};

void InitDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    CodecMemoryBuffer& buffer = *destination->buffer;
    // libjpeg stores a byte first and then counts free_in_buffer down to zero, so it must start
    // with at least one free byte.
    if (buffer.Capacity() == buffer.Size() && !buffer.GrowFor(1))
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    destination->base.next_output_byte = buffer.Data() + buffer.Size();
    destination->base.free_in_buffer = buffer.Capacity() - buffer.Size();
}

// The buffer is full: double it and go on at the old end.
boolean EmptyOutputBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    CodecMemoryBuffer& buffer = *destination->buffer;
    // libjpeg calls this with the whole block used, whatever its two fields say, so the old
    // capacity is the number of bytes written. Data() is asked again after growing because the
    // block may have moved.
    const size_t end = buffer.Capacity();
    buffer.SetSize(end);
    if (!buffer.GrowFor(end))
        ERREXIT(info, JERR_OUT_OF_MEMORY);
    destination->base.next_output_byte = buffer.Data() + end;
    destination->base.free_in_buffer = buffer.Capacity() - end;
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    // Whatever is not free has been written: with a capacity of 4096 and 1000 bytes free the size
    // becomes 3096.
    destination->buffer->SetSize(destination->buffer->Capacity() - destination->base.free_in_buffer);
}

struct Source {
    jpeg_source_mgr base;
    CodecMemoryBuffer* buffer;
    bool ranOut;
};

// Needs static lifetime, since next_input_byte still points here after FillInputBuffer has
// returned.
const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

void InitSource(j_decompress_ptr) {}

// No more data: end the image with an end marker and remember it, so the
// plane is refused instead of being half filled.
boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    source->ranOut = true;
    source->base.next_input_byte = kEndOfImage;
    source->base.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    auto* source = reinterpret_cast<Source*>(info->src);
    // A skip beyond the end counts as running out: 12 bytes asked with 10 left leads to the end
    // marker. A skip of exactly 10 leaves zero bytes, and the next read calls FillInputBuffer.
    if (static_cast<size_t>(count) > source->base.bytes_in_buffer) {
        FillInputBuffer(info);
        return;
    }
    source->base.next_input_byte += count;
    source->base.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// The only jump target of one compression: every libjpeg call sits below it.
bool Compress(jpeg_compress_struct& info, ErrorManager& errors, Destination& destination, const uint8_t* pixels,
              uint32_t width, uint32_t height, JpegPlane plane, int quality, uint8_t* row)
{
    // The jump target is valid only while this function is running. A longjmp runs no destructors,
    // so the row and info belong to the caller and nothing here needs releasing.
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    info.dest = &destination.base;
    info.image_width = width;
    info.image_height = height;
    info.input_components = plane == JpegPlane::Colour ? 3 : 1;
    info.in_color_space = plane == JpegPlane::Colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = pixels + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, in += 4) {
            if (plane == JpegPlane::Colour) {
                // The byte order is the same here and in Decompress; changing one side alone would
                // swap blue and red.
                row[3 * x] = in[0];
                row[3 * x + 1] = in[1];
                row[3 * x + 2] = in[2];
            } else {
                row[x] = plane == JpegPlane::Grey ? in[1] : in[3];
            }
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

// The only jump target of one decompression.
bool Decompress(jpeg_decompress_struct& info, ErrorManager& errors, Source& source, uint32_t width, uint32_t height,
                JpegPlane plane, uint8_t* pixels, uint8_t* row)
{
    if (setjmp(errors.jump))
        return false;
    CodecFailure& failure = *errors.failure;
    jpeg_create_decompress(&info);
    info.src = &source.base;
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        failure.Tell("the JPEG has no image");
        return false;
    }
    const int components = plane == JpegPlane::Colour ? 3 : 1;
    // Checked before any row is decoded, because row and pixels were sized from the caller's
    // width, height and plane.
    if (info.image_width != width || info.image_height != height || info.num_components != components) {
        failure.Tell("the JPEG's size or components differ from the stored image's");
        return false;
    }
    info.out_color_space = plane == JpegPlane::Colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    if (info.output_width != width || info.output_components != components) {
        failure.Tell("the JPEG's size or components differ from the stored image's");
        return false;
    }
    while (info.output_scanline < info.output_height) {
        const uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) {
            failure.Tell("the JPEG's rows cannot be read");
            return false;
        }
        uint8_t* out = pixels + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, out += 4) {
            if (plane == JpegPlane::Colour) {
                out[0] = row[3 * x];
                out[1] = row[3 * x + 1];
                out[2] = row[3 * x + 2];
                out[3] = 255;
            } else if (plane == JpegPlane::Grey) {
                out[0] = out[1] = out[2] = out[3] = row[x];
            } else {
                // Leaves the other three bytes alone, so an alpha plane has to be decoded after
                // the colour plane, which sets this byte to 255.
                out[3] = row[x];
            }
        }
    }
    // Reads on to the end marker, so that bytes_in_buffer then counts just what follows the
    // stream.
    jpeg_finish_decompress(&info);
    return true;
}
} // namespace

bool EncodeJpegPlane(const uint8_t* pixels, uint32_t width, uint32_t height, JpegPlane plane, int quality,
                     CodecMemoryBuffer& out) noexcept
{
    if (!pixels || width == 0 || height == 0 || quality < 0 || quality > 100 || width > JPEG_MAX_DIMENSION ||
        height > JPEG_MAX_DIMENSION)
        return false;
    const int components = plane == JpegPlane::Colour ? 3 : 1;
    auto* row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * components));
    if (!row)
        return false;
    // Zeroed so that jpeg_destroy_compress finds null pointers if creation fails early.
    jpeg_compress_struct info{};
    ErrorManager errors{};
    InstallErrorManager(errors);
    info.err = &errors.base;
    Destination destination{};
    destination.base.init_destination = InitDestination;
    destination.base.empty_output_buffer = EmptyOutputBuffer;
    destination.base.term_destination = TermDestination;
    destination.buffer = &out;
    const bool written = Compress(info, errors, destination, pixels, width, height, plane, quality, row);
    jpeg_destroy_compress(&info);
    std::free(row);
    return written;
}

bool DecodeJpegPlane(CodecMemoryBuffer& in, uint32_t width, uint32_t height, JpegPlane plane, uint8_t* pixels,
                     CodecFailure& failure) noexcept
{
    if (!pixels || width == 0 || height == 0)
        return false;
    const int components = plane == JpegPlane::Colour ? 3 : 1;
    auto* row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * components));
    if (!row) {
        failure.Tell("out of memory");
        return false;
    }
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    InstallErrorManager(errors);
    errors.failure = &failure;
    info.err = &errors.base;
    // Kept outside Decompress, so ranOut still has a defined value after a jump back into that
    // function.
    Source source{};
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInputBuffer;
    source.base.skip_input_data = SkipInputData;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    source.base.next_input_byte = in.Data() + in.Position();
    source.base.bytes_in_buffer = in.Remaining();
    source.buffer = &in;
    const bool read = Decompress(info, errors, source, width, height, plane, pixels, row);
    if (source.ranOut)
        failure.Tell("the JPEG data ends early");
    // ranOut matters even when read is true, since libjpeg can finish a truncated image by filling
    // in the rest. After running out, bytes_in_buffer describes the two marker bytes, not the
    // buffer. Otherwise a size of 1000 with 500 bytes left gives position 500.
    if (read && !source.ranOut)
        in.SetPosition(in.Size() - source.base.bytes_in_buffer);
    jpeg_destroy_decompress(&info);
    std::free(row);
    return read && !source.ranOut;
}
