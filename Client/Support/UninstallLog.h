#pragma once
// The uninstall records: what the system created on the machine, written
// down as it is made so that the uninstaller removes exactly that. They
// live in the profile file "Uninstal.dat" in the client directory, one key
// per record in the sections "Directories", "RegKeys", "RegValues" and
// "Files" (a file's value is its flags; bit 1: registered as a server).
// Nothing is kept in memory: every call goes to the file, and a write that
// cannot be done is lost without a word.
//
// The readers deliver only records the uninstaller may act on (see
// UninstallRecordPolicy); others are left out of the answer, and the whole
// key list of a section is read however long it is.
#include "Common/Code/NarrowString.h"
#include "Common/Code/PathString.h"
#include "Platform/Registry/Registry.h"
#include "Client/Support/UninstallRecordPolicy.h"

#include <cstdint>
#include <utility>
#include <vector>

struct UninstallRegKey {
    HKEY root;
    NarrowString keyPath;
};

struct UninstallRegValue {
    HKEY root;
    NarrowString keyPath;
    NarrowString valueName;
};

// File paths with their flags, in file order.
using UninstallFileList = std::vector<std::pair<NarrowString, int32_t>>;

inline constexpr int32_t kUninstallFileRegistered = 1;

class UninstallLog {
public:
    // The records of this system: GetClientDirectory("Uninstal.dat").
    UninstallLog();
    virtual ~UninstallLog() = default;

    const PathString& GetPath() const { return path_; }

    void AddDirectory(const char* directory);
    void RemoveDirectory(const char* directory);
    // Only HKEY_CURRENT_USER ("HKCU") and HKEY_LOCAL_MACHINE ("HKLM") are
    // recorded.
    void AddRegKey(const char* keyPath, HKEY root);
    void RemoveRegKey(const char* keyPath, HKEY root);
    void AddRegValue(const char* valueName, const char* keyPath, HKEY root);
    void RemoveRegValue(const char* keyPath, const char* valueName, HKEY root);
    // A new file gets flags 0; a recorded one keeps its flags.
    void AddFile(const char* file);
    void RemoveFile(const char* file);
    // The flags become (flags OR bits); a missing record is made.
    void SetFileFlags(const char* file, int32_t bits);
    // The flags become (flags XOR bits).
    void ToggleFileFlags(const char* file, int32_t bits);

    // Each empties its output first and answers the number delivered.
    int32_t ReadDirectories(std::vector<NarrowString>& directories) const;
    int32_t ReadFiles(UninstallFileList& files) const;
    int32_t ReadRegKeys(std::vector<UninstallRegKey>& keys) const;
    int32_t ReadRegValues(std::vector<UninstallRegValue>& values) const;

private:
    std::vector<NarrowString> ReadKeys(const char* section) const;
    void Write(const char* section, const NarrowString& key, const char* value) const;
    int32_t FileFlags(const char* file) const;

    PathString path_;
    UninstallRecordPolicy policy_;
};
