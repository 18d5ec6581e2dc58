/*
 * Fixes the C allocator's mmap and trim thresholds, and trims on request.
 */
#include "bench/HeapThresholds.h"

#include <malloc.h>

void PinHeapThresholds()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

void ReturnFreeHeapPages() { malloc_trim(0); }
