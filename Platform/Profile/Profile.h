#pragma once
// Profile (INI) files, read and written the way the Windows profile
// functions do: section and key names match without regard to case (ASCII
// letters), blanks around names and values are dropped, and a value in
// matching single or double quotes loses them when read. Paths are UTF-8.
// A missing file or section reads as empty; a file that cannot be read, or
// that is larger than kMaxProfileFileBytes, reads as missing.
#include <cstdint>

// With a section and a key: the value, else the default (null: empty, its
// trailing blanks dropped), cut to size - 1 bytes and terminated; answers
// the bytes copied, without the terminating zero.
// With a null key: the section's keys; with a null section: every section's
// name. A list holds each name with its terminating zero and one more zero
// at its end; when it does not fit it is cut, ends with two zeros, and the
// answer is size - 2.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultText, char* buffer,
                                 uint32_t size, const char* fileName);

// The value as a decimal number (an optional sign, then digits; saturated at
// 32 bits; 0 when it does not start with a number), or the default when the
// key is missing.
int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t defaultValue, const char* fileName);

// Every section's name, as GetPrivateProfileString with a null section.
uint32_t GetPrivateProfileSectionNames(char* buffer, uint32_t size, const char* fileName);

// Writes "key=value" into the section, adding the section at the end of the
// file and the key at the end of its section when missing; a null value
// deletes the key and a null key deletes the whole section. The file is
// created when missing, never half written. False when it cannot be
// written, or when a name or value would change the file's lines (a line
// break or zero byte, '=' in a key, ']' in a section name, an empty name).
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);
