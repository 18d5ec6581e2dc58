/*
 * Maps registry handles to places in the stores, and those places to open database connections.
 * Resolve answers the three roots directly and finds other handles in the list that Add extends
 * and Remove shortens. The target it fills in then tells Database which of two slots to use, one
 * for the user store and one for the machine store. The list and the slots are shared by the whole
 * process and nothing here takes the lock, so a caller holds Lock() across the sequence.
 */
#include "Platform/Registry/RegistryHandles.h"

#include "Platform/Registry/RegistryStorePaths.h"

#include <algorithm>
#include <unistd.h>

namespace {

// Never destroyed, like the handles.
const std::vector<std::string_view>& ClassesPrefix = *new std::vector<std::string_view>{"Software", "Classes"};

} // namespace

RegistryHandles& RegistryHandles::Instance()
{
    // Never destroyed: other objects' destructors may still close keys.
    static RegistryHandles* const instance = new RegistryHandles;
    return *instance;
}

bool RegistryHandles::Resolve(HKEY key, RegistryKeyTarget& target) const
{
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) {
        target = RegistryKeyTarget{};
        target.storePath = RegistryStorePath(key);
        // HKEY_CLASSES_ROOT counts as the machine store too, matching the file RegistryStorePath
        // gives it.
        target.isMachineStore = key != HKEY_CURRENT_USER;
        target.isRoot = true;
        if (key == HKEY_CLASSES_ROOT)
            target.prefix = ClassesPrefix;
        return true;
    }
    const auto found = std::find_if(open_.begin(), open_.end(),
                                    [key](const auto& entry) { return entry.first == static_cast<uint64_t>(key); });
    if (found == open_.end())
        return false;
    target = RegistryKeyTarget{};
    target.storePath = found->second.storePath;
    target.isMachineStore = found->second.isMachineStore;
    target.keyId = found->second.keyId;
    target.access = found->second.access;
    return true;
}

HKEY RegistryHandles::Add(const RegistryKeyTarget& target, int64_t keyId, REGSAM access)
{
    // Numbers count up from 1 and are not handed out again, so a closed handle stays unknown
    // instead of reaching a later key.
    const uint64_t handle = nextHandle_++;
    open_.emplace_back(handle, OpenKey{target.storePath, target.isMachineStore, keyId, access});
    return HKEY{handle};
}

bool RegistryHandles::Remove(HKEY key)
{
    const auto found = std::find_if(open_.begin(), open_.end(),
                                    [key](const auto& entry) { return entry.first == static_cast<uint64_t>(key); });
    if (found == open_.end())
        return false;
    open_.erase(found);
    return true;
}

LSTATUS RegistryHandles::Database(const RegistryKeyTarget& target, RegistryDatabase*& database)
{
    database = nullptr;
    Connection& connection = connections_[target.isMachineStore ? 1 : 0];
    const long pid = static_cast<long>(getpid());
    // An unused slot has pid 0 and also comes through here, with nothing to release.
    if (connection.pid != pid) {
        // Inherited through fork: the parent still uses it.
        static_cast<void>(connection.database.release());
        connection = Connection{};
    }
    const bool writable = IsRegistryStoreFileWritable(target.storePath);
    const bool same = connection.database && connection.path == target.storePath;
    // When the file's permissions have changed since it was opened, the connection is reopened in
    // the matching mode. Inside a group it is kept, because closing it would end the open
    // transaction.
    if (same && (connection.database->IsWritable() == writable || connection.database->InGroup())) {
        database = connection.database.get();
        return ERROR_SUCCESS;
    }
    // The old connection closes before the new one opens. If opening fails, the slot stays empty
    // and the next call tries again.
    connection = Connection{};
    std::unique_ptr<RegistryDatabase> opened;
    if (const LSTATUS result = RegistryDatabase::Open(target.storePath, writable, target.isMachineStore, opened);
        result != ERROR_SUCCESS)
        return result;
    connection.path = target.storePath;
    connection.pid = pid;
    connection.database = std::move(opened);
    database = connection.database.get();
    return ERROR_SUCCESS;
}
