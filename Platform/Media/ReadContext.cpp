/*
 * Builds and frees an FFmpeg reading context around caller-supplied read and seek callbacks.
 */
#include "Platform/Media/ReadContext.h"

#include "Platform/Media/MediaError.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace Media {

namespace {
constexpr int kBufferSize = 32 * 1024;
} // namespace

AVIOContext* NewReadContext(void* source, ReadBytes read, SeekBytes seek)
{
    // FFmpeg may reallocate or free this buffer itself, so it has to come from its own allocator.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBufferSize));
    if (!buffer)
        ThrowMediaError("out of memory");
    AVIOContext* context = avio_alloc_context(buffer, kBufferSize, 0, source, read, nullptr, seek);
    if (!context) {
        av_free(buffer);
        ThrowMediaError("out of memory");
    }
    return context;
}

void FreeReadContext(AVIOContext*& context)
{
    if (!context)
        return;
    // Frees the buffer the context holds now, which may not be the one it was made with; freeing
    // the context alone would leak it.
    av_freep(&context->buffer);
    avio_context_free(&context);
}

} // namespace Media
