#include "Platform/System/EndedThreadHeaps.h"

#include <dlfcn.h>

namespace {
using CollectFunction = void (*)(bool force);

// The heap is the host program's choice: the engine does not link it, so
// it is looked for among the symbols the process has loaded.
CollectFunction FindHeapCollect() noexcept
{
    return reinterpret_cast<CollectFunction>(dlsym(RTLD_DEFAULT, "mi_collect"));
}
} // namespace

bool HeapAdoptsEndedThreads() noexcept { return FindHeapCollect() != nullptr; }

void AdoptHeapsOfEndedThreads() noexcept
{
    // A forced collection on the main thread takes in every page that
    // ended threads left behind; elsewhere it only tidies this thread's own.
    if (CollectFunction collect = FindHeapCollect())
        collect(true);
}
