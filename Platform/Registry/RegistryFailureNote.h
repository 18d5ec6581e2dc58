#pragma once
// Where the registry keeps why a store failed this thread's call
// (RegistryStore.h answers it).
#include <string>

struct sqlite3;

// A new call starts without a failure.
void ClearRegistryStoreFailure();
void NoteRegistryStoreFailure(const std::string& storePath, const std::string& reason);
// The connection's last error: SQLite's message, with the system's reason
// when there is one. The store is the connection's file, or storePath when
// the connection has none (a failed open).
void NoteSqliteFailure(sqlite3* db, const std::string& storePath = {});
