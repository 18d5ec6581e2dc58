/*
 * Keeps the latest store failure as text, separately for each thread, so that a caller can ask for
 * the reason after a call has returned only a code.
 */
#include "Platform/Registry/RegistryFailureNote.h"

#include "Platform/Registry/RegistryStore.h"

#include <sqlite3.h>

#include <system_error>

namespace {

thread_local std::string lastFailure;

} // namespace

void ClearRegistryStoreFailure()
{
    lastFailure.clear();
}

void NoteRegistryStoreFailure(const std::string& storePath, const std::string& reason)
{
    lastFailure = storePath + ": " + reason;
}

void NoteSqliteFailure(sqlite3* db, const std::string& storePath)
{
    // The connection's own file name is preferred; storePath serves when there is no connection or
    // its name is empty. The message describes the connection's latest call, so note it before
    // making another.
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    if (const int system = db ? sqlite3_system_errno(db) : 0; system != 0)
        reason += " (" + std::error_code(system, std::generic_category()).message() + ")";
    NoteRegistryStoreFailure(file && *file ? std::string(file) : storePath, reason);
}

std::string RegistryStoreFailure()
{
    return lastFailure;
}
