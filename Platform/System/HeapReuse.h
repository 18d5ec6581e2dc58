#pragma once
// How the process's heap treats the memory it frees. By default the C
// allocator hands free memory at the top of its heap back to the system,
// with bounds it moves as it goes, so whether the load of a presentation
// after the close of another finds its memory in the process or faults it
// in anew (on a virtual machine, tens of microseconds a page) depends on
// what was freed before. The engine keeps freed memory for its next load
// instead: fixed bounds, set once, high enough that a closed presentation's
// memory stays with the process until the next one takes it. Freed small
// blocks merge with their neighbours when freed, not in later sweeps.
void KeepFreedHeapForReuse();

// Keeps every page the heap frees, however many, until
// KeepFreedHeapForReuse sets its bounds again: measurements that must not
// count faulting memory in.
void KeepEveryFreedPage();

// Hands every whole free page of the heap back to the system now.
void ReturnFreeHeapPages();
