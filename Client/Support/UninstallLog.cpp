/*
 * Turns each thing to be uninstalled into a key of a profile file section and reads those keys
 * back as typed lists. The Add and Remove methods build the same key text for the same arguments,
 * which is how a removal finds its record. The readers share ReadKeys, split registry records into
 * root, key and value name, and pass each one through the policy before delivering it. File flags
 * are stored as decimal text and changed by reading, combining and writing back.
 */
#include "Client/Support/UninstallLog.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Profile/ProfileFile.h"
#include "Client/Support/ClientPaths.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Directories = "Directories";
constexpr const char* RegKeys = "RegKeys";
constexpr const char* RegValues = "RegValues";
constexpr const char* Files = "Files";

// Keys longer than this are not delivered: cutting one would name another
// path or key.
constexpr size_t MaxRecordKey = 259;

// Null marks a root that cannot be recorded. The callers test for it before RegistryRecord formats
// the text with "%s".
const char* RootText(HKEY root)
{
    if (root == HKEY_CURRENT_USER)
        return "HKCU";
    if (root == HKEY_LOCAL_MACHINE)
        return "HKLM";
    return nullptr;
}

// "HKCU\key" or "HKLM\key": the root and the text after the separator.
bool SplitRoot(const NarrowString& record, HKEY& root, NarrowString& rest)
{
    // "HKCU\Software\X" gives HKEY_CURRENT_USER and "Software\X". Character 4 must be the
    // separator, so "HKCUX" is refused.
    const NarrowString text = record.Left(4);
    if (text.Compare("HKCU") == 0)
        root = HKEY_CURRENT_USER;
    else if (text.Compare("HKLM") == 0)
        root = HKEY_LOCAL_MACHINE;
    else
        return false;
    if (record.GetAt(4) != '\\')
        return false;
    rest = record.Mid(5);
    return true;
}

// Adding and removing both go through here, so a directory named with or without its trailing
// separator reaches the same record.
NarrowString WithoutTrailingSeparator(const char* directory)
{
    NarrowString text(directory);
    text.TrimTrailingBackslash();
    return text;
}

// A null value name makes a key record, "HKCU\key"; an empty one makes "HKCU\key\", the record of
// the key's default value.
NarrowString RegistryRecord(HKEY root, const char* keyPath, const char* valueName)
{
    NarrowString record;
    if (valueName)
        NarrowString::Format(record, "%s\\%s\\%s", RootText(root), keyPath ? keyPath : "", valueName);
    else
        NarrowString::Format(record, "%s\\%s", RootText(root), keyPath ? keyPath : "");
    return record;
}

} // namespace

UninstallLog::UninstallLog()
    : path_(GetClientDirectory("Uninstal.dat"))
    , policy_(UninstallRecordPolicy::ForThisSystem())
{
}

// A null value deletes the key from the section, while an empty string keeps it there with no
// text. The Remove methods rely on this difference.
void UninstallLog::Write(const char* section, const NarrowString& key, const char* value) const
{
    WritePrivateProfileString(section, key.GetText(), value, path_.GetText());
}

int32_t UninstallLog::FileFlags(const char* file) const
{
    return GetPrivateProfileInt(Files, file, 0, path_.GetText());
}

void UninstallLog::AddDirectory(const char* directory)
{
    Write(Directories, WithoutTrailingSeparator(directory), "");
}

void UninstallLog::RemoveDirectory(const char* directory)
{
    Write(Directories, WithoutTrailingSeparator(directory), nullptr);
}

void UninstallLog::AddRegKey(const char* keyPath, HKEY root)
{
    if (RootText(root))
        Write(RegKeys, RegistryRecord(root, keyPath, nullptr), "");
}

void UninstallLog::RemoveRegKey(const char* keyPath, HKEY root)
{
    if (RootText(root))
        Write(RegKeys, RegistryRecord(root, keyPath, nullptr), nullptr);
}

void UninstallLog::AddRegValue(const char* valueName, const char* keyPath, HKEY root)
{
    // A null name becomes an empty one, as otherwise RegistryRecord would leave out the last
    // separator and ReadRegValues would take the key's last part for the value name.
    if (RootText(root))
        Write(RegValues, RegistryRecord(root, keyPath, valueName ? valueName : ""), "");
}

// The key path comes first here, the reverse of AddRegValue. Both are plain strings, so the
// compiler does not notice a swap.
void UninstallLog::RemoveRegValue(const char* keyPath, const char* valueName, HKEY root)
{
    if (RootText(root))
        Write(RegValues, RegistryRecord(root, keyPath, valueName ? valueName : ""), nullptr);
}

void UninstallLog::AddFile(const char* file)
{
    char value[260];
    // The present value is read and written back unchanged; "0" is used only when there is no
    // record yet.
    GetPrivateProfileString(Files, file, "0", value, sizeof(value), path_.GetText());
    Write(Files, file, value);
}

void UninstallLog::RemoveFile(const char* file)
{
    Write(Files, file, nullptr);
}

void UninstallLog::SetFileFlags(const char* file, int32_t bits)
{
    NarrowString value;
    NarrowString::Format(value, "%ld", static_cast<long>(FileFlags(file) | bits));
    Write(Files, file, value.GetText());
}

void UninstallLog::ToggleFileFlags(const char* file, int32_t bits)
{
    // Flags 1 with bits 1 give 0, and a second call gives 1 again. A missing record counts as 0
    // and is created.
    NarrowString value;
    NarrowString::Format(value, "%ld", static_cast<long>(FileFlags(file) ^ bits));
    Write(Files, file, value.GetText());
}

std::vector<NarrowString> UninstallLog::ReadKeys(const char* section) const
{
    // The list is read whole: a buffer that came back full is doubled.
    std::vector<char> buffer(4096);
    uint32_t count = 0;
    for (;;) {
        const uint32_t size = static_cast<uint32_t>(buffer.size());
        // With a null key name the call delivers the section's key names, each ended by a zero.
        count = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, path_.GetText());
        // A list that was cut returns the size less two: 4094 for 4096 bytes, so the test fails
        // and the buffer grows to 8192. The size limit ends the growth in any case.
        if (count + 2 < size || buffer.size() > kMaxProfileFileBytes)
            break;
        buffer.resize(buffer.size() * 2);
    }
    std::vector<NarrowString> keys;
    // For "a", zero, "bc", zero, the names start at 0 and 2, and the walk ends at 5. An overlong
    // name is skipped, but the position still moves past it.
    for (uint32_t at = 0; at < count;) {
        const size_t length = strnlen(buffer.data() + at, count - at);
        if (length == 0)
            break;
        if (length <= MaxRecordKey)
            keys.emplace_back(std::string(buffer.data() + at, length).c_str());
        at += static_cast<uint32_t>(length) + 1;
    }
    return keys;
}

int32_t UninstallLog::ReadDirectories(std::vector<NarrowString>& directories) const
{
    directories.clear();
    for (NarrowString& directory : ReadKeys(Directories)) {
        if (policy_.AcceptsPath(directory.View()))
            directories.push_back(std::move(directory));
    }
    return static_cast<int32_t>(directories.size());
}

int32_t UninstallLog::ReadFiles(UninstallFileList& files) const
{
    files.clear();
    for (NarrowString& file : ReadKeys(Files)) {
        if (policy_.AcceptsPath(file.View())) {
            // The flags are looked up by the file's text, so this has to happen before file is
            // moved into the list.
            const int32_t flags = FileFlags(file.GetText());
            files.emplace_back(std::move(file), flags);
        }
    }
    return static_cast<int32_t>(files.size());
}

int32_t UninstallLog::ReadRegKeys(std::vector<UninstallRegKey>& keys) const
{
    keys.clear();
    for (const NarrowString& record : ReadKeys(RegKeys)) {
        UninstallRegKey key{};
        if (SplitRoot(record, key.root, key.keyPath)
            && UninstallRecordPolicy::AcceptsRegistryKey(key.root, key.keyPath.View()))
            keys.push_back(std::move(key));
    }
    return static_cast<int32_t>(keys.size());
}

int32_t UninstallLog::ReadRegValues(std::vector<UninstallRegValue>& values) const
{
    values.clear();
    for (const NarrowString& record : ReadKeys(RegValues)) {
        UninstallRegValue value{};
        NarrowString rest;
        if (!SplitRoot(record, value.root, rest))
            continue;
        // The last separator divides key and name: "Software\Tuvik\Path" gives "Software\Tuvik"
        // and "Path". A record ending in the separator gives an empty name, the default value.
        const int32_t split = rest.ReverseFind('\\');
        if (split < 0)
            continue;
        value.keyPath = rest.Left(split);
        value.valueName = rest.Mid(split + 1);
        if (UninstallRecordPolicy::AcceptsRegistryKey(value.root, value.keyPath.View()))
            values.push_back(std::move(value));
    }
    return static_cast<int32_t>(values.size());
}
