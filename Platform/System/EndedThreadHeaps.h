#pragma once
// Blocks a thread allocated outlive it when another thread frees them. Some
// process heaps (mimalloc) then keep those blocks in pages no thread owns:
// each free from another thread is queued on its page, and the next thread
// to end walks every such page and its queue once more. Before freeing many
// blocks that an ended thread made, the freeing thread asks the heap to take
// those pages into its own, so the frees are local and nothing is left for a
// thread's end to walk. The heap is found by its symbols among those the
// process has loaded: mimalloc loaded anywhere in the process is asked,
// whether or not it serves malloc (asked for nothing, it does nothing).
// Only the process's main thread can adopt the pages; on another thread, and
// without such a heap (the C library's alone), this does nothing.
void AdoptHeapsOfEndedThreads() noexcept;

// Whether a heap that keeps the pages of ended threads apart is loaded in
// the process, so that the call above asks it.
bool HeapAdoptsEndedThreads() noexcept;
