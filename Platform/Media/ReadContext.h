#pragma once
// FFmpeg's reading context over our own source of bytes (memory, a
// transfer), with its buffer: made whole or not at all, freed with it.
#include <cstdint>

struct AVIOContext;

namespace Media {

using ReadBytes = int (*)(void* source, uint8_t* buffer, int capacity);
using SeekBytes = int64_t (*)(void* source, int64_t offset, int whence);

// Raises MediaError when memory runs out.
AVIOContext* NewReadContext(void* source, ReadBytes read, SeekBytes seek);
// Frees the context and its buffer; null after.
void FreeReadContext(AVIOContext*& context);

} // namespace Media
