#pragma once
// The process's open registry keys and its connections to the stores. One
// lock guards both; a child process made by fork drops the connections it
// inherited (SQLite connections must not cross a fork) and opens its own.
#include "Platform/Registry/RegistryDatabase.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Where a handle points: its store, and the key id there. A root handle has
// no id of its own: it starts at the store's root and walks its prefix
// ("Software\Classes" for HKEY_CLASSES_ROOT).
struct RegistryKeyTarget {
    std::string storePath;
    bool isMachineStore = false;
    bool isRoot = false;
    int64_t keyId = RegistryDatabase::RootKeyId;
    std::vector<std::string_view> prefix;
    REGSAM access = KEY_ALL_ACCESS;
};

class RegistryHandles {
public:
    static RegistryHandles& Instance();

    // Recursive: a group of writes (RegRunInTransaction) holds it while the
    // calls inside the group take it again.
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }

    // With the lock held: what the handle points at; false for an unknown
    // handle.
    bool Resolve(HKEY key, RegistryKeyTarget& target) const;
    HKEY Add(const RegistryKeyTarget& target, int64_t keyId, REGSAM access);
    bool Remove(HKEY key);

    // With the lock held: the store's connection, opened (and when it can
    // be written, created) on first use. ERROR_FILE_NOT_FOUND when the store
    // does not exist and cannot be made. A connection inside a group of
    // writes stays until the group ends.
    LSTATUS Database(const RegistryKeyTarget& target, RegistryDatabase*& database);

private:
    struct OpenKey {
        std::string storePath;
        bool isMachineStore;
        int64_t keyId;
        REGSAM access;
    };
    struct Connection {
        std::string path;
        long pid = 0;
        std::unique_ptr<RegistryDatabase> database;
    };

    std::recursive_mutex mutex_;
    std::vector<std::pair<uint64_t, OpenKey>> open_;
    uint64_t nextHandle_ = 1;
    Connection connections_[2];
};
