#pragma once
// The C allocator's handling of freed memory, set for a measurement. By
// default the allocator moves its thresholds as it goes and gives memory
// back to the system when enough lies free at the top of the heap, so
// whether a run meets memory it must fault in anew (on a virtual machine,
// tens of microseconds a page) depends on what the runs before it freed.

// Fixed thresholds high enough that freed memory stays with the process:
// every later run meets a heap in one steady state. Cannot be undone.
void PinHeapThresholds();

// Hands every whole free page of the heap back to the system: the next run
// faults in all the memory it takes, as a process's first work does.
void ReturnFreeHeapPages();
