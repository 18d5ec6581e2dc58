#pragma once
// The static tables of the script classes are shared by every script world
// of the process, and worlds of several players live on several threads.
// The tables are filled once under one lock and are emptied only when no
// world lives, so one world's teardown never takes them from another.
#include <cstdint>
#include <mutex>

namespace ScriptClassTables {

// Held while a class fills or empties its tables.
std::mutex& Lock() noexcept;
// A world counts from its creation to its destruction.
void WorldCreated() noexcept;
void WorldDestroyed() noexcept;
// Under the lock.
int32_t LiveWorlds() noexcept;

}  // namespace ScriptClassTables
