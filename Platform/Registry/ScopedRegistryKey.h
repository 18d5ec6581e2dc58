#pragma once
// A registry key opened or created for one operation and closed when the
// holder goes out of scope.
#include "Platform/Registry/Registry.h"

class ScopedRegistryKey {
public:
    ScopedRegistryKey() = default;
    ~ScopedRegistryKey()
    {
        if (open_)
            RegCloseKey(key_);
    }
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

    bool Open(HKEY root, const char* keyPath, REGSAM access)
    {
        Close();
        open_ = RegOpenKeyEx(root, keyPath, 0, access, &key_) == ERROR_SUCCESS;
        return open_;
    }
    // Creates what is missing of the path; opened for reading and writing.
    bool Create(HKEY root, const char* keyPath)
    {
        Close();
        open_ = RegCreateKeyEx(root, keyPath, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, &key_, nullptr) ==
                ERROR_SUCCESS;
        return open_;
    }
    HKEY Get() const { return key_; }

private:
    void Close()
    {
        if (open_)
            RegCloseKey(key_);
        open_ = false;
    }

    HKEY key_{};
    bool open_ = false;
};
