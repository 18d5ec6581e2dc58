/*
 * Reads, writes and deletes text values below HKEY_CLASSES_ROOT. The functions for one value open
 * their key afresh on each call and let ScopedRegistryKey hold it; the functions for lists loop
 * over them in list order. InClassesRootTransaction wraps any such writes so that they take effect
 * together.
 */
#include "Platform/Com/ClassesRootText.h"

#include "Platform/Com/ComResults.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/RegistryStore.h"
#include "Platform/Registry/ScopedRegistryKey.h"

#include <algorithm>
#include <vector>

namespace {

// The longest text read back from a registration.
constexpr uint32_t kMaxTextBytes = 64 * 1024;

}  // namespace

bool SetClassesRootText(const std::string& keyPath, const char* valueName, const std::string& text)
{
    ScopedRegistryKey key;
    // The stored size counts the closing zero: "abc" is written as 4 bytes.
    return key.Create(HKEY_CLASSES_ROOT, keyPath.c_str()) &&
           RegSetValueEx(key.Get(), valueName, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                         static_cast<uint32_t>(text.size() + 1)) == ERROR_SUCCESS;
}

std::optional<std::string> GetClassesRootText(const std::string& keyPath, const char* valueName)
{
    ScopedRegistryKey key;
    uint32_t type = REG_NONE;
    uint32_t size = 0;
    // The first query passes no buffer and only learns type and size, so a wrong type or an
    // oversized text is refused before memory is taken.
    if (!key.Open(HKEY_CLASSES_ROOT, keyPath.c_str(), KEY_QUERY_VALUE) ||
        RegQueryValueEx(key.Get(), valueName, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size > kMaxTextBytes)
        return std::nullopt;
    std::vector<uint8_t> data(size);
    if (size != 0 && RegQueryValueEx(key.Get(), valueName, &type, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second query sets size again, and the value may have become shorter since the first; the
    // minimum keeps the range inside the buffer.
    std::string text(data.begin(), data.begin() + std::min<size_t>(size, data.size()));
    // The text ends at its first zero, stored or not.
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

bool DeleteClassesRootTree(const std::string& keyPath)
{
    const LSTATUS status = RegDeleteTree(HKEY_CLASSES_ROOT, keyPath.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool SetClassesRootTexts(const std::vector<ClassesRootEntry>& entries)
{
    return std::all_of(entries.begin(), entries.end(), [](const ClassesRootEntry& entry) {
        return SetClassesRootText(entry.key, entry.valueName.c_str(), entry.text);
    });
}

std::optional<ClassesRootEntry> FirstMissingClassesRootText(const std::vector<ClassesRootEntry>& entries)
{
    // Only presence as readable text is tested: a value with a different text still counts as
    // held.
    for (const ClassesRootEntry& entry : entries)
        if (!GetClassesRootText(entry.key, entry.valueName.c_str()))
            return entry;
    return std::nullopt;
}

HRESULT InClassesRootTransaction(const std::function<HRESULT()>& writes)
{
    HRESULT result = S_OK;
    // The transaction callback can return only a store status, so the exact HRESULT is carried out
    // through the captured result.
    const LSTATUS status = RegRunInTransaction(HKEY_CLASSES_ROOT, [&] {
        result = writes();
        return result >= 0 ? ERROR_SUCCESS : ERROR_CANTWRITE;
    });
    // The writes' own failure goes first because status would only repeat the general
    // ERROR_CANTWRITE. If the writes succeeded but the store could not keep them, status decides.
    if (result < 0)
        return result;
    return status == ERROR_SUCCESS ? result : SELFREG_E_CLASS;
}
