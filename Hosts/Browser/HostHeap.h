#pragma once
// The heap the page host and the engine it loads allocate from. Builds that
// link the host with mimalloc (release builds: a large presentation is
// millions of small blocks, made at load and freed at close) have it serve
// them from 2 MiB pages where the system grants them: loading touches a
// gigabyte of fresh memory, and on a virtual machine a fault of a 4 KiB page
// costs tens of microseconds. Other builds keep the C library's heap as the
// engine tunes it.
void PrepareHostHeap();
