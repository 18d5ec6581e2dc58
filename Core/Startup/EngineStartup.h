#pragma once
// What the engine needs before its first load: the built-in interpreters in
// the registry and the coordinator's cache, the coordinator as the asset
// coder that the library and the component factory read and write through,
// and a heap that keeps freed memory for the next load.
// Every program that loads or writes presentations or assets calls it once
// before doing so (the player's creation does); later calls do nothing.
// Raises std::bad_alloc when memory runs out.
void StartEngine();
