#pragma once
// One registry store file: its keys (a tree of ids) and typed values, over
// SQLite in WAL mode with a busy time-out, so that several processes can
// read and write it. Every change is one immediate transaction, or a
// savepoint of a group's (BeginGroup). A store that fails SQLite's quick
// check is not opened. Failures are noted with SQLite's reason
// (RegistryFailureNote.h). Names are
// compared with SQLite's NOCASE collation, which folds ASCII letters only.
#include "Platform/Registry/Registry.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

struct RegistryValue {
    std::string name;
    uint32_t type = REG_NONE;
    std::string data;
};

struct RegistryKeyInfo {
    uint32_t subKeyCount = 0;
    uint32_t maxSubKeyLength = 0;
    uint32_t valueCount = 0;
    uint32_t maxValueNameLength = 0;
    uint32_t maxValueLength = 0;
};

class RegistryDatabase {
public:
    static constexpr int64_t RootKeyId = 1;

    // Opens the store; a writable one is created when missing, with the
    // seed values, and set to WAL mode. A missing store that cannot be
    // created answers ERROR_FILE_NOT_FOUND.
    static LSTATUS Open(const std::string& path, bool writable, bool isMachineStore,
                        std::unique_ptr<RegistryDatabase>& database);
    ~RegistryDatabase();
    RegistryDatabase(const RegistryDatabase&) = delete;
    RegistryDatabase& operator=(const RegistryDatabase&) = delete;

    bool IsWritable() const { return writable_; }

    // Groups the changes that follow, until EndGroup, in one transaction
    // (groups nest); EndGroup commits them when result is ERROR_SUCCESS,
    // else rolls them back, and answers result or the commit's failure.
    LSTATUS BeginGroup();
    LSTATUS EndGroup(LSTATUS result);
    bool InGroup() const { return groupDepth_ > 0; }
    // Whether the store's write lock can be taken now (nothing is written).
    LSTATUS ProbeWrite();

    // ERROR_SUCCESS when the key still exists, else ERROR_KEY_DELETED.
    LSTATUS CheckKey(int64_t key);
    // Walks the names down from the key; ERROR_FILE_NOT_FOUND when one is
    // missing.
    LSTATUS FindKey(int64_t from, const std::vector<std::string_view>& names, int64_t& key);
    // Walks the names down, creating the missing keys in one transaction.
    LSTATUS CreateKey(int64_t from, const std::vector<std::string_view>& names, int64_t& key, bool& created);
    // Deletes the key with everything below it (refused with
    // ERROR_ACCESS_DENIED when it has sub-keys and subtree is false); with
    // keepKey, only its sub-keys and values go.
    LSTATUS DeleteKey(int64_t key, bool subtree, bool keepKey);

    LSTATUS QueryValue(int64_t key, std::string_view name, RegistryValue& value);
    LSTATUS SetValue(int64_t key, std::string_view name, uint32_t type, std::string_view data);
    LSTATUS DeleteValue(int64_t key, std::string_view name);

    LSTATUS SubKeyAt(int64_t key, uint32_t index, std::string& name);
    LSTATUS ValueAt(int64_t key, uint32_t index, RegistryValue& value);
    LSTATUS QueryInfo(int64_t key, RegistryKeyInfo& info);

private:
    RegistryDatabase(sqlite3* db, bool writable);
    LSTATUS Execute(std::string_view sql);
    LSTATUS Begin();
    LSTATUS Commit(LSTATUS result);
    // Keeps the savepoint's changes (result ERROR_SUCCESS) or undoes them.
    LSTATUS EndSavepoint(std::string_view name, LSTATUS result);
    bool GroupLost() const;
    LSTATUS CreateSchema(const std::string& path, bool isMachineStore);
    LSTATUS FindChild(int64_t parent, std::string_view name, int64_t& child);
    LSTATUS InsertChild(int64_t parent, std::string_view name, int64_t& child);
    LSTATUS CreateKeyInTransaction(int64_t from, const std::vector<std::string_view>& names, int64_t& key,
                                   bool& created);
    LSTATUS SetValueInTransaction(int64_t key, std::string_view name, uint32_t type, std::string_view data);

    sqlite3* db_;
    bool writable_;
    int groupDepth_ = 0;
};

// The Win32 result for a SQLite result code.
LSTATUS RegistryResultOf(int sqliteResult);
