/*
 * Checks whether a root's store can be used, and runs a caller's function as one group of writes.
 * Both accept only the three roots and connect through a RegistryCall before touching the
 * database. RegRunInTransaction pairs each successful BeginGroup with one EndGroup, whether the
 * body returns or throws.
 */
#include "Platform/Registry/RegistryStore.h"

#include "Platform/Registry/RegistryCall.h"
#include "Platform/Registry/RegistryFailureNote.h"
#include "Platform/Registry/RegistryStorePaths.h"

#include <exception>
#include <new>

namespace {

bool IsRoot(HKEY root)
{
    return root == HKEY_CURRENT_USER || root == HKEY_LOCAL_MACHINE || root == HKEY_CLASSES_ROOT;
}

} // namespace

LSTATUS RegCheckStore(HKEY root, bool forWriting)
{
    if (!IsRoot(root))
        return ERROR_INVALID_HANDLE;
    try {
        RegistryCall call(root);
        LSTATUS status = call.Connect(forWriting ? KEY_SET_VALUE : 0);
        // Only a check for reading accepts a missing store; a check for writing returns the status
        // as a failure.
        if (status == ERROR_FILE_NOT_FOUND && !forWriting)
            return ERROR_SUCCESS;
        if (status == ERROR_SUCCESS && forWriting)
            status = call.Database().ProbeWrite();
        return status;
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

LSTATUS RegRunInTransaction(HKEY root, const std::function<LSTATUS()>& body)
{
    if (!IsRoot(root) || !body)
        return ERROR_INVALID_PARAMETER;
    try {
        // The call's lock is held until the group ends: the process's other
        // threads cannot slip their calls into it.
        RegistryCall call(root);
        if (const LSTATUS status = call.Connect(KEY_SET_VALUE); status != ERROR_SUCCESS)
            return status;
        RegistryDatabase& database = call.Database();
        if (const LSTATUS status = database.BeginGroup(); status != ERROR_SUCCESS)
            return status;
        LSTATUS result = ERROR_BADDB;
        try {
            result = body();
        } catch (...) {
            // The group must end before the exception leaves, and with a failure status so that
            // its writes are rolled back. The handlers below choose the answer.
            database.EndGroup(ERROR_BADDB);
            throw;
        }
        // EndGroup gives the final answer, so a commit that fails is reported even though the body
        // succeeded.
        return database.EndGroup(result);
    } catch (const std::bad_alloc&) {
        // This handler must stand before the one for std::exception, which would catch bad_alloc
        // as well.
        return ERROR_OUTOFMEMORY;
    } catch (const std::exception& error) {
        // The body's own failure is the reason the group was not kept.
        NoteRegistryStoreFailure(RegistryStorePath(root), error.what());
        return ERROR_BADDB;
    } catch (...) {
        return ERROR_BADDB;
    }
}
