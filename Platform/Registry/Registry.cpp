/*
 * Carries out the registry calls on top of a handle table and the store databases behind it. Each
 * public call runs inside a guard that turns exceptions into result codes and, unless its
 * arguments already settle the answer, works through a RegistryCall, which holds the handle
 * table's lock while it lives. The usual path is to check the handle and its rights, connect the
 * store, find the key and then read or change it; the first step that fails gives the answer. The
 * database pointer is null until the store is connected, so that step must succeed before the
 * database is used.
 */
#include "Platform/Registry/Registry.h"

#include "Platform/Registry/RegistryHandles.h"
#include "Platform/Registry/RegistryKeyPath.h"
#include "Platform/Registry/RegistryStorePaths.h"

#include <cstring>
#include <new>
#include <optional>

namespace {

// One of these bits is enough to make a request a writing one. KEY_READ (0x20019) shares none of
// them, so it can be granted on a store that cannot be written, while KEY_WRITE shares two.
constexpr REGSAM WritingRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | KEY_DELETE | 0x000C0000;

// Every bit asked for must be present: a KEY_READ handle asked for KEY_SET_VALUE gives 0x20019 &
// 0x2 = 0 and is refused. Rights of 0 pass for every handle.
bool Allows(const RegistryKeyTarget& target, REGSAM rights)
{
    return (target.access & rights) == rights;
}

bool IsValueNameValid(const char* name)
{
    return !name || std::strlen(name) <= REGISTRY_MAX_VALUE_NAME;
}

// Null and "" become the same empty name, which stands for the key's default value.
std::string_view ValueName(const char* name)
{
    return name ? std::string_view(name) : std::string_view();
}

// Copies the views, not the characters, so the texts behind both lists must live until the
// database call that uses the result returns.
std::vector<std::string_view> Joined(const std::vector<std::string_view>& prefix,
                                     const std::vector<std::string_view>& names)
{
    std::vector<std::string_view> all = prefix;
    all.insert(all.end(), names.begin(), names.end());
    return all;
}

// One registry call: the lock held, the handle resolved and its store
// connected. Every entry point answers through one of these.
class RegistryCall {
public:
    explicit RegistryCall(HKEY key)
        : handles_(RegistryHandles::Instance())
        , lock_(handles_.Lock())
        , known_(handles_.Resolve(key, target_))
    {
    }

    const RegistryKeyTarget& Target() const { return target_; }

    // The handle is known and allows the rights; a right that writes also
    // needs a store that can be written.
    LSTATUS Check(REGSAM rights) const
    {
        // Comes first because the tests below read target_, which describes a key only when the
        // handle was resolved.
        if (!known_)
            return ERROR_INVALID_HANDLE;
        if (!Allows(target_, rights))
            return ERROR_ACCESS_DENIED;
        // Asked at each use and not just when the handle was opened, so a store that has become
        // read-only since then is refused here.
        if ((rights & WritingRights) && !IsRegistryStoreFileWritable(target_.storePath))
            return ERROR_ACCESS_DENIED;
        return ERROR_SUCCESS;
    }

    LSTATUS Connect()
    {
        return handles_.Database(target_, database_);
    }

    RegistryDatabase& Database() { return *database_; }

    // The key the handle stands for, with the names below it walked.
    LSTATUS Find(const std::vector<std::string_view>& names, int64_t& key)
    {
        return database_->FindKey(target_.keyId, Joined(target_.prefix, names), key);
    }

    // Creates just when the lookup says the key is missing; success and other errors are passed on
    // with created left false.
    LSTATUS FindOrCreate(const std::vector<std::string_view>& names, int64_t& key, bool& created)
    {
        created = false;
        const LSTATUS result = Find(names, key);
        if (result != ERROR_FILE_NOT_FOUND)
            return result;
        return database_->CreateKey(target_.keyId, Joined(target_.prefix, names), key, created);
    }

    // The rights checked, the store connected and the key below the handle
    // found: what every call starts with.
    LSTATUS FindKey(REGSAM rights, const std::vector<std::string_view>& names, int64_t& key)
    {
        LSTATUS status = Check(rights);
        if (status == ERROR_SUCCESS)
            status = Connect();
        if (status == ERROR_SUCCESS)
            status = Find(names, key);
        return status;
    }
    // With no names to walk, the search ends at the key the handle itself stands for.
    LSTATUS OwnKey(REGSAM rights, int64_t& key) { return FindKey(rights, {}, key); }

    // Whether a new handle may have these rights: one that writes needs a
    // store that can be written.
    bool Grants(REGSAM access) const
    {
        // Looks at the rights a new handle would get, not at those of this handle, and does not
        // test known_. Callers make sure first that the handle was resolved.
        return !(access & WritingRights) || IsRegistryStoreFileWritable(target_.storePath);
    }

    HKEY Add(int64_t key, REGSAM access) { return handles_.Add(target_, key, access); }
    bool Remove(HKEY key) { return handles_.Remove(key); }

private:
    // The order of these members matters, since they are initialized in it: the lock must be held
    // before the handle is resolved, and target_ must exist before the initializer of known_ fills
    // it.
    RegistryHandles& handles_;
    std::unique_lock<std::mutex> lock_;
    RegistryKeyTarget target_;
    bool known_;
    RegistryDatabase* database_ = nullptr;
};

// Copies bytes into a caller's buffer the Win32 way: with no buffer only
// the size is answered; a short buffer answers ERROR_MORE_DATA and the size.
LSTATUS CopyData(const std::string& bytes, uint8_t* data, uint32_t* dataSize)
{
    if (!dataSize)
        return ERROR_SUCCESS;
    // Kept before the size needed overwrites it. A 4-byte buffer for a 6-byte value sets *dataSize
    // to 6, copies nothing and answers ERROR_MORE_DATA.
    const uint32_t available = *dataSize;
    *dataSize = static_cast<uint32_t>(bytes.size());
    if (!data)
        return ERROR_SUCCESS;
    if (available < bytes.size())
        return ERROR_MORE_DATA;
    if (!bytes.empty())
        std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

// A name into a caller's buffer: nameLength holds the buffer's size in, the
// name's length without its terminating zero out.
LSTATUS CopyName(const std::string& text, char* name, uint32_t* nameLength)
{
    if (!name || !nameLength)
        return ERROR_INVALID_PARAMETER;
    // Equal sizes are refused too, to leave room for the terminating zero: "abc" needs a buffer of
    // 4. Unlike CopyData, a short buffer leaves the length as it was.
    if (*nameLength <= text.size())
        return ERROR_MORE_DATA;
    std::memcpy(name, text.c_str(), text.size() + 1);
    *nameLength = static_cast<uint32_t>(text.size());
    return ERROR_SUCCESS;
}

// Unwinding destroys a RegistryCall made in the body, so the lock is released on an exception as
// well.
template <typename Body>
LSTATUS Guarded(Body body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (...) {
        return ERROR_BADDB;
    }
}

} // namespace

namespace {

// Opens the key below the given one; with create, makes it and the keys on
// its path when missing.
LSTATUS OpenKey(HKEY key, const char* subKey, REGSAM access, HKEY* result, bool create, uint32_t* disposition)
{
    *result = HKEY{};
    RegistryCall call(key);
    const auto names = SplitRegistryKeyPath(subKey);
    if (!names)
        return ERROR_INVALID_PARAMETER;
    int64_t found = 0;
    // Rights of 0 ask only that the handle is known; creating a key asks for KEY_CREATE_SUB_KEY
    // further down.
    LSTATUS status = call.FindKey(0, *names, found);
    const bool missing = status == ERROR_FILE_NOT_FOUND;
    // Tested before anything is created, so a request whose rights are refused leaves no new key
    // behind. When only opening, a missing key keeps its ERROR_FILE_NOT_FOUND.
    if ((status == ERROR_SUCCESS || (create && missing)) && !call.Grants(access))
        status = ERROR_ACCESS_DENIED;
    bool created = false;
    if (create && status == ERROR_FILE_NOT_FOUND) {
        status = call.Check(KEY_CREATE_SUB_KEY);
        // The key is looked up once more, so one that another process made in the meantime is
        // reported as opened, not as created.
        if (status == ERROR_SUCCESS)
            status = call.FindOrCreate(*names, found, created);
    }
    if (status != ERROR_SUCCESS)
        return status;
    *result = call.Add(found, access);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, uint32_t options, REGSAM access, HKEY* result)
{
    return Guarded([&] {
        if (!result || options != 0)
            return ERROR_INVALID_PARAMETER;
        return OpenKey(key, subKey, access, result, false, nullptr);
    });
}

LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, uint32_t options, REGSAM access, HKEY* result,
                       uint32_t* disposition)
{
    return Guarded([&] {
        if (!result || options != REG_OPTION_NON_VOLATILE)
            return ERROR_INVALID_PARAMETER;
        return OpenKey(key, subKey, access, result, true, disposition);
    });
}

LSTATUS RegCloseKey(HKEY key)
{
    return Guarded([&] {
        // Closing a root succeeds and changes nothing, so the root can still be used afterwards.
        if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT)
            return ERROR_SUCCESS;
        RegistryCall call(key);
        return call.Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    });
}

LSTATUS RegQueryValueEx(HKEY key, const char* valueName, uint32_t* type, uint8_t* data, uint32_t* dataSize)
{
    return Guarded([&] {
        if (data && !dataSize)
            return ERROR_INVALID_PARAMETER;
        // RegSetValueEx refuses such a name, so a reader is told that the value is missing rather
        // than that the argument is wrong.
        if (!IsValueNameValid(valueName))
            return ERROR_FILE_NOT_FOUND;
        RegistryCall call(key);
        int64_t found = 0;
        LSTATUS status = call.OwnKey(KEY_QUERY_VALUE, found);
        RegistryValue value;
        if (status == ERROR_SUCCESS)
            status = call.Database().QueryValue(found, ValueName(valueName), value);
        if (status != ERROR_SUCCESS)
            return status;
        // Set before the data is copied, so the caller learns the type even when the answer is
        // ERROR_MORE_DATA.
        if (type)
            *type = value.type;
        return CopyData(value.data, data, dataSize);
    });
}

LSTATUS RegSetValueEx(HKEY key, const char* valueName, uint32_t type, const uint8_t* data, uint32_t dataSize)
{
    return Guarded([&] {
        // Null data is allowed with a size of 0 and writes an empty value.
        if ((!data && dataSize != 0) || !IsValueNameValid(valueName))
            return ERROR_INVALID_PARAMETER;
        RegistryCall call(key);
        LSTATUS status = call.Check(KEY_SET_VALUE);
        if (status == ERROR_SUCCESS)
            status = call.Connect();
        int64_t found = 0;
        bool created = false;
        // Creates where the reading calls only search: the handle's own key may not exist yet, as
        // with a root whose store was never made, and the first value written then makes it.
        if (status == ERROR_SUCCESS)
            status = call.FindOrCreate({}, found, created);
        if (status != ERROR_SUCCESS)
            return status;
        const std::string_view bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
        return call.Database().SetValue(found, ValueName(valueName), type, bytes);
    });
}

LSTATUS RegDeleteValue(HKEY key, const char* valueName)
{
    return Guarded([&] {
        if (!IsValueNameValid(valueName))
            return ERROR_FILE_NOT_FOUND;
        RegistryCall call(key);
        int64_t found = 0;
        // Only searches, so deleting from a key that does not exist answers an error and creates
        // nothing.
        LSTATUS status = call.OwnKey(KEY_SET_VALUE, found);
        if (status != ERROR_SUCCESS)
            return status;
        return call.Database().DeleteValue(found, ValueName(valueName));
    });
}

namespace {

LSTATUS DeleteKeyBelow(HKEY key, const char* subKey, bool subtree)
{
    const auto names = SplitRegistryKeyPath(subKey);
    if (!names)
        return ERROR_INVALID_PARAMETER;
    // Null and "" differ here: RegDeleteTree with null empties the key and keeps it, while ""
    // names the key itself for deletion, which is refused for a root.
    const bool keepKey = subtree && !subKey;
    RegistryCall call(key);
    // Shows that the handle is known before its target is read below.
    LSTATUS status = call.Check(0);
    // A root stays: deleting it would orphan the store's tree.
    if (status == ERROR_SUCCESS
        && (!call.Grants(KEY_DELETE) || (call.Target().isRoot && names->empty() && !keepKey)))
        status = ERROR_ACCESS_DENIED;
    int64_t found = 0;
    if (status == ERROR_SUCCESS)
        status = call.FindKey(0, *names, found);
    if (status != ERROR_SUCCESS)
        return status;
    return call.Database().DeleteKey(found, subtree, keepKey);
}

} // namespace

LSTATUS RegDeleteKey(HKEY key, const char* subKey)
{
    return Guarded([&] { return DeleteKeyBelow(key, subKey, false); });
}

LSTATUS RegDeleteTree(HKEY key, const char* subKey)
{
    return Guarded([&] { return DeleteKeyBelow(key, subKey, true); });
}

LSTATUS RegEnumKeyEx(HKEY key, uint32_t index, char* name, uint32_t* nameLength)
{
    return Guarded([&] {
        RegistryCall call(key);
        int64_t found = 0;
        LSTATUS status = call.OwnKey(KEY_ENUMERATE_SUB_KEYS, found);
        std::string text;
        if (status == ERROR_SUCCESS)
            status = call.Database().SubKeyAt(found, index, text);
        // A root with no key in its store yet lists as empty, so a caller's loop ends normally at
        // index 0. For other handles the error stays as it is.
        if (status == ERROR_FILE_NOT_FOUND && call.Target().isRoot)
            status = ERROR_NO_MORE_ITEMS;
        if (status != ERROR_SUCCESS)
            return status;
        return CopyName(text, name, nameLength);
    });
}

LSTATUS RegEnumValue(HKEY key, uint32_t index, char* name, uint32_t* nameLength, uint32_t* type, uint8_t* data,
                     uint32_t* dataSize)
{
    return Guarded([&] {
        if (data && !dataSize)
            return ERROR_INVALID_PARAMETER;
        RegistryCall call(key);
        int64_t found = 0;
        LSTATUS status = call.OwnKey(KEY_QUERY_VALUE, found);
        RegistryValue value;
        if (status == ERROR_SUCCESS)
            status = call.Database().ValueAt(found, index, value);
        if (status == ERROR_FILE_NOT_FOUND && call.Target().isRoot)
            status = ERROR_NO_MORE_ITEMS;
        if (status != ERROR_SUCCESS)
            return status;
        // The name goes first: when its buffer is too short, type, data and dataSize are untouched
        // and the same index can be asked again. When just the data buffer is too short, name and
        // type are already filled.
        if (const LSTATUS named = CopyName(value.name, name, nameLength); named != ERROR_SUCCESS)
            return named;
        if (type)
            *type = value.type;
        return CopyData(value.data, data, dataSize);
    });
}

LSTATUS RegQueryInfoKey(HKEY key, uint32_t* subKeyCount, uint32_t* maxSubKeyLength, uint32_t* valueCount,
                        uint32_t* maxValueNameLength, uint32_t* maxValueLength)
{
    return Guarded([&] {
        RegistryCall call(key);
        int64_t found = 0;
        LSTATUS status = call.OwnKey(KEY_QUERY_VALUE, found);
        RegistryKeyInfo info;
        if (status == ERROR_SUCCESS)
            status = call.Database().QueryInfo(found, info);
        // A root whose store was never made is an empty key.
        if (status == ERROR_FILE_NOT_FOUND && call.Target().isRoot)
            status = ERROR_SUCCESS;
        if (status != ERROR_SUCCESS)
            return status;
        // The pairs hold copies of the caller's pointers, so writing through out reaches the
        // caller's variables; a null pointer skips its number.
        for (const auto& [out, in] : {std::pair{subKeyCount, info.subKeyCount},
                                      std::pair{maxSubKeyLength, info.maxSubKeyLength},
                                      std::pair{valueCount, info.valueCount},
                                      std::pair{maxValueNameLength, info.maxValueNameLength},
                                      std::pair{maxValueLength, info.maxValueLength}}) {
            if (out)
                *out = in;
        }
        return ERROR_SUCCESS;
    });
}
