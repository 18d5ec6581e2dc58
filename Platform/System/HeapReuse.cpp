#include "Platform/System/HeapReuse.h"

#include <climits>
#include <malloc.h>

namespace {
// Blocks below this come from the heap and are reused; larger ones are
// mapped apart and go back to the system when freed.
constexpr int kSeparateBlockBytes = 32 << 20;
// Free memory at the top of the heap beyond this goes back to the system.
constexpr int kKeptFreeBytes = 256 << 20;
} // namespace

void KeepFreedHeapForReuse()
{
    mallopt(M_MMAP_THRESHOLD, kSeparateBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

void KeepEveryFreedPage()
{
    mallopt(M_MMAP_THRESHOLD, kSeparateBlockBytes);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

void ReturnFreeHeapPages() { malloc_trim(0); }
