/*
 * Runs the steps a registry call begins with, each relying on the one before it: the constructor
 * takes the lock and resolves the handle, Check tests the rights, Connect attaches the store and
 * Find walks to the key. FindOrCreate reuses the connection kept in database_, so it has to follow
 * FindKey.
 */
#include "Platform/Registry/RegistryCall.h"

#include "Platform/Registry/RegistryFailureNote.h"
#include "Platform/Registry/RegistryStorePaths.h"

namespace {

constexpr REGSAM WriteDac = 0x00040000;
constexpr REGSAM WriteOwner = 0x00080000;
constexpr REGSAM WritingRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | KEY_DELETE | WriteDac | WriteOwner;

std::vector<std::string_view> Joined(const std::vector<std::string_view>& prefix,
                                     const std::vector<std::string_view>& names)
{
    std::vector<std::string_view> all = prefix;
    all.insert(all.end(), names.begin(), names.end());
    return all;
}

} // namespace

// Members are initialised in declaration order, so the lock is held before Resolve runs and
// target_ exists before Resolve fills it.
RegistryCall::RegistryCall(HKEY key)
    : handles_(RegistryHandles::Instance())
    , lock_(handles_.Lock())
    , known_(handles_.Resolve(key, target_))
{
}

LSTATUS RegistryCall::Check(REGSAM rights) const
{
    ClearRegistryStoreFailure();
    if (!known_)
        return ERROR_INVALID_HANDLE;
    // All the requested rights must be held: a request for 0x6 against access 0x2 leaves 0x2,
    // which is not 0x6, and is denied.
    if ((target_.access & rights) != rights)
        return ERROR_ACCESS_DENIED;
    if ((rights & WritingRights) && !IsRegistryStoreFileWritable(target_.storePath)) {
        NoteRegistryStoreFailure(target_.storePath, WhyRegistryStoreIsReadOnly(target_.storePath));
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

bool RegistryCall::Grants(REGSAM access) const
{
    if (!(access & WritingRights) || IsRegistryStoreFileWritable(target_.storePath))
        return true;
    NoteRegistryStoreFailure(target_.storePath, WhyRegistryStoreIsReadOnly(target_.storePath));
    return false;
}

LSTATUS RegistryCall::Find(const std::vector<std::string_view>& names, int64_t& key)
{
    if (!database_)
        return ERROR_FILE_NOT_FOUND;
    return database_->FindKey(target_.keyId, Joined(target_.prefix, names), key);
}

LSTATUS RegistryCall::Connect(REGSAM rights)
{
    const LSTATUS status = Check(rights);
    return status == ERROR_SUCCESS ? handles_.Database(target_, database_) : status;
}

LSTATUS RegistryCall::FindKey(REGSAM rights, const std::vector<std::string_view>& names, int64_t& key)
{
    LSTATUS status = Connect(rights);
    if (status == ERROR_SUCCESS)
        status = Find(names, key);
    return status;
}

LSTATUS RegistryCall::FindOrCreate(const std::vector<std::string_view>& names, int64_t& key, bool& created)
{
    created = false;
    const LSTATUS result = Find(names, key);
    // Find gives the same code when no store is connected; there is nothing to create the key in
    // then, so that answer stands.
    if (result != ERROR_FILE_NOT_FOUND || !database_)
        return result;
    // Another process may have made the key since Find looked; CreateKey looks again under the
    // write lock and then leaves created false.
    return database_->CreateKey(target_.keyId, Joined(target_.prefix, names), key, created);
}
