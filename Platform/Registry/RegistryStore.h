#pragma once
// The stores as a whole, beyond the Win32 calls: why a store failed, whether
// one can be read or written now, and a group of writes made as one.
#include "Platform/Registry/Registry.h"

#include <functional>
#include <string>

// Why this thread's last registry call failed, when its store was the
// cause: the store's file and the reason (SQLite's, the system's, or the
// file's read-only mark), as "PATH: REASON". Empty when that call succeeded
// or failed for a reason of its own (a missing key or value, a short buffer).
std::string RegistryStoreFailure();

// Whether the store that holds the root can be read now (forWriting: and
// take a write). A store that does not exist and cannot be made reads as
// empty. ERROR_SUCCESS, or the failure with RegistryStoreFailure set.
LSTATUS RegCheckStore(HKEY root, bool forWriting);

// Runs body with every call this thread makes on the root's store grouped
// in one transaction: the store keeps all of its writes or none of them,
// whenever the process ends, and other processes see them all at once.
// The body's ERROR_SUCCESS commits; any other answer rolls back and is the
// answer. A failed call inside the body undoes only itself. The group waits
// for other processes' writes (the stores' busy time-out bounds the wait);
// the process's other threads wait for the group.
LSTATUS RegRunInTransaction(HKEY root, const std::function<LSTATUS()>& body);
