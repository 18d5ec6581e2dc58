#pragma once
// One registry call: the lock held for its whole length, the handle
// resolved, its rights checked and its store connected. A call that checks
// its rights starts without a store failure noted.
#include "Platform/Registry/RegistryHandles.h"

#include <mutex>
#include <string_view>
#include <vector>

class RegistryCall {
public:
    explicit RegistryCall(HKEY key);

    const RegistryKeyTarget& Target() const { return target_; }

    // The handle is known and allows the rights; a right that writes also
    // needs a store that can be written.
    LSTATUS Check(REGSAM rights) const;
    // Whether a new handle may have these rights: one that writes needs a
    // store that can be written.
    bool Grants(REGSAM access) const;

    // The rights checked and the store connected.
    LSTATUS Connect(REGSAM rights);
    // The rights checked, the store connected and the key the names lead
    // to below the handle found: what every call starts with.
    LSTATUS FindKey(REGSAM rights, const std::vector<std::string_view>& names, int64_t& key);
    LSTATUS OwnKey(REGSAM rights, int64_t& key) { return FindKey(rights, {}, key); }
    // After FindKey: the key, made with the keys on its path when missing.
    LSTATUS FindOrCreate(const std::vector<std::string_view>& names, int64_t& key, bool& created);

    // The connected store; only after FindKey succeeded.
    RegistryDatabase& Database() { return *database_; }

    HKEY Add(int64_t key, REGSAM access) { return handles_.Add(target_, key, access); }
    bool Remove(HKEY key) { return handles_.Remove(key); }

private:
    LSTATUS Find(const std::vector<std::string_view>& names, int64_t& key);

    RegistryHandles& handles_;
    std::unique_lock<std::recursive_mutex> lock_;
    RegistryKeyTarget target_;
    bool known_;
    RegistryDatabase* database_ = nullptr;
};
