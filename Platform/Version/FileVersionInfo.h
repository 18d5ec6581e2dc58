#pragma once
// The version-information calls of the Windows API over the version note
// (ElfVersionNote.h): a caller asks the size, reads the block into a buffer of
// that size, and queries the block by path:
//   "\"                                  FixedFileInfo
//   "\VarFileInfo\Translation"           one {language, code page} pair of 16-bit words
//   "\StringFileInfo\LLLLCCCC\OLESelfRegister"
//                                        an empty text, present only on a
//                                        self-registering server
// Path names compare without case; LLLLCCCC is the translation in
// hexadecimal. The parts of the file version stay 32-bit each.
#include <cstdint>
#include <string>

struct FixedFileInfo {
    uint32_t signature;
    uint32_t major;
    uint32_t minor;
    uint32_t release;
    uint32_t build;
};

inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
// U.S. English, Unicode: the one translation a block holds.
inline constexpr uint16_t kVersionLanguage = 0x0409;
inline constexpr uint16_t kVersionCodePage = 0x04B0;

// The size of the file's version block; 0 when it has none (or cannot be read).
uint32_t GetFileVersionInfoSize(const char* path);
// Fills block (size bytes, at least GetFileVersionInfoSize) with the block.
bool GetFileVersionInfo(const char* path, uint32_t size, void* block);
// Points value into the block at what the path names and sets length (in
// bytes for the structures, in characters with the zero for a text). False,
// leaving both untouched, when the block does not hold it.
bool VerQueryValue(const void* block, const char* subBlock, const void** value, uint32_t* length);

// "\StringFileInfo\LLLLCCCC\name" for the translation.
std::string StringFileInfoPath(uint16_t language, uint16_t codePage, const char* name);
