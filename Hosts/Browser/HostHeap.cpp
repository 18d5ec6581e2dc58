#include "Hosts/Browser/HostHeap.h"

#if defined(TUVIK_HOST_MIMALLOC)
#include <mimalloc.h>

void PrepareHostHeap()
{
    // Set before the engine is loaded: the memory the process took so far
    // is a few megabytes; what a presentation takes comes after.
    mi_option_enable(mi_option_large_os_pages);
}
#else
void PrepareHostHeap() {}
#endif
