#pragma once
// Finds the project's version note in a 64-bit little-endian ELF file without
// loading it: the note sections named by the section headers, or, when the
// file has none, the note segments named by the program headers. Every
// offset, size and count read from the file is checked against the file's
// length before anything is read or allocated.
#include "Platform/Version/ByteSource.h"

#include <array>
#include <cstdint>

struct FileVersionNote {
    // major, minor, release, build
    std::array<uint32_t, 4> parts{};
    bool selfRegister = false;
};

// A note area larger than this is not read: real note sections are tiny.
inline constexpr uint64_t kMaxNoteAreaBytes = 1u << 20;

// True when the bytes are an ELF64 file holding the note; note is then filled.
bool FindElfVersionNote(const ByteSource& file, FileVersionNote& note);
// The same for a file on disk (UTF-8 path); false when it cannot be opened.
bool ReadFileVersionNote(const char* path, FileVersionNote& note);
