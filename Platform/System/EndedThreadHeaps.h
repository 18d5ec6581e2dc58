#pragma once
// Blocks a thread allocated outlive it when another thread frees them. Some
// process heaps (mimalloc) then keep those blocks in pages no thread owns:
// each free from another thread is queued on its page, and the next thread
// to end walks every such page and its queue once more. Before freeing many
// blocks that an ended thread made, the freeing thread asks the heap to take
// those pages into its own, so the frees are local and nothing is left for a
// thread's end to walk. Only the process's main thread can adopt them; on
// another thread, and with a heap that keeps no such pages (the C library's),
// this does nothing.
void AdoptHeapsOfEndedThreads() noexcept;

// Whether the process heap can adopt the pages of ended threads (it is one
// that keeps them apart).
bool HeapAdoptsEndedThreads() noexcept;
