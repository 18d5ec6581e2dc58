#include "Platform/System/HeapReuse.h"

#include <climits>
#include <malloc.h>

namespace {
// Blocks below this come from the heap and are reused; larger ones are
// mapped apart and go back to the system when freed.
constexpr int kSeparateBlockBytes = 32 << 20;
// Free memory at the top of the heap beyond this goes back to the system.
constexpr int kKeptFreeBytes = 256 << 20;

// A freed small block merges with its free neighbours at once (the
// per-thread cache of a few blocks a size still takes the hottest). Kept
// apart in per-size lists instead, freed blocks wait for a sweep over all of
// them, which any large free sets off: in the teardown of a large parsed
// file that sweep visits blocks all over the heap again and again.
void MergeFreedBlocksAtOnce() { mallopt(M_MXFAST, 0); }
} // namespace

void KeepFreedHeapForReuse()
{
    mallopt(M_MMAP_THRESHOLD, kSeparateBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
    MergeFreedBlocksAtOnce();
}

void KeepEveryFreedPage()
{
    mallopt(M_MMAP_THRESHOLD, kSeparateBlockBytes);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    MergeFreedBlocksAtOnce();
}

void ReturnFreeHeapPages() { malloc_trim(0); }
