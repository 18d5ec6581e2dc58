#pragma once
// The registry: a tree of keys holding typed values, kept in two store files
// under the system's root directory (RegistryStorePaths.h). The user store
// holds HKEY_CURRENT_USER; the machine store holds HKEY_LOCAL_MACHINE, and
// HKEY_CLASSES_ROOT is its "Software\Classes" key. Key paths use '\' between
// names. Key and value names are matched without regard to case; only the
// ASCII letters are folded. Names and string data are UTF-8.
//
// Every call answers a Win32-style result code and never throws. Each write
// is one transaction, so another process sees either the old or the new
// value; several processes may use the stores at once.
#include <cstdint>

// A key handle: one of the three roots, or a key opened from one. A handle
// stays valid until RegCloseKey; a key deleted meanwhile answers
// ERROR_KEY_DELETED.
enum class HKEY : uint64_t {};
inline constexpr HKEY HKEY_CLASSES_ROOT{0x80000000u};
inline constexpr HKEY HKEY_CURRENT_USER{0x80000001u};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002u};

using LSTATUS = int32_t;
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_OUTOFMEMORY = 14;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;
inline constexpr LSTATUS ERROR_BADDB = 1009;
inline constexpr LSTATUS ERROR_CANTOPEN = 1011;
inline constexpr LSTATUS ERROR_CANTREAD = 1012;
inline constexpr LSTATUS ERROR_CANTWRITE = 1013;
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;

// Value types.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

// Access rights asked for when a key is opened or created. A right that
// writes is refused (ERROR_ACCESS_DENIED) when the key's store cannot be
// written; the calls check the rights of the handle they are given.
using REGSAM = uint32_t;
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_DELETE = 0x00010000;
inline constexpr REGSAM KEY_READ_CONTROL = 0x00020000;
inline constexpr REGSAM KEY_READ = KEY_READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;
inline constexpr REGSAM KEY_WRITE = KEY_READ_CONTROL | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
inline constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// Options and dispositions of RegCreateKeyEx.
inline constexpr uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

// Longest key name (one level) and value name, in bytes.
inline constexpr uint32_t REGISTRY_MAX_KEY_NAME = 255;
inline constexpr uint32_t REGISTRY_MAX_VALUE_NAME = 16383;

// Opens an existing key below the given one (a null or empty sub-key opens
// the key itself again). options must be 0.
LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, uint32_t options, REGSAM access, HKEY* result);

// Opens the key, creating it and any missing keys on its path. The
// disposition (may be null) says whether it was created.
LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, uint32_t options, REGSAM access, HKEY* result,
                       uint32_t* disposition);

LSTATUS RegCloseKey(HKEY key);

// Reads a value (a null or empty name is the key's default value). With
// data null, only the type and the size are answered; when the buffer is too
// small the answer is ERROR_MORE_DATA with the size needed in dataSize.
LSTATUS RegQueryValueEx(HKEY key, const char* valueName, uint32_t* type, uint8_t* data, uint32_t* dataSize);

// Writes a value of the given type; the bytes are kept as given (a string's
// size includes its terminating zero when the caller counts it).
LSTATUS RegSetValueEx(HKEY key, const char* valueName, uint32_t type, const uint8_t* data, uint32_t dataSize);

LSTATUS RegDeleteValue(HKEY key, const char* valueName);

// Deletes a key that has no sub-keys (one with sub-keys answers
// ERROR_ACCESS_DENIED), with its values.
LSTATUS RegDeleteKey(HKEY key, const char* subKey);

// Deletes the sub-key with everything below it; with a null sub-key, the
// key's own sub-keys and values (the key stays).
LSTATUS RegDeleteTree(HKEY key, const char* subKey);

// The index-th sub-key name in order of names (without case);
// ERROR_NO_MORE_ITEMS past the last. nameLength: the buffer's size in bytes on
// the way in, the name's length without its terminating zero on the way out
// (ERROR_MORE_DATA when the buffer is too small).
LSTATUS RegEnumKeyEx(HKEY key, uint32_t index, char* name, uint32_t* nameLength);

// The index-th value in the order the values were first written; the name as
// RegEnumKeyEx answers it, type and data as RegQueryValueEx does (each may be
// null).
LSTATUS RegEnumValue(HKEY key, uint32_t index, char* name, uint32_t* nameLength, uint32_t* type,
                     uint8_t* data, uint32_t* dataSize);

// Counts and longest lengths (names without their terminating zero), each
// may be null.
LSTATUS RegQueryInfoKey(HKEY key, uint32_t* subKeyCount, uint32_t* maxSubKeyLength, uint32_t* valueCount,
                        uint32_t* maxValueNameLength, uint32_t* maxValueLength);
