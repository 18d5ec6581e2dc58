#pragma once
// The version note every library and program of the project carries: an ELF
// note (namesz, descsz, type, name, desc) in the section ".note.tuvik.version",
// which the build generates per target (cmake/VersionNote.cpp.in). The
// description is five little-endian 32-bit words: the four version parts
// (major, minor, release, build), then the flags.
#include <cstdint>

inline constexpr char kVersionNoteName[] = "Tuvik";
// The name's size as the note counts it: the text and its terminating zero.
inline constexpr uint32_t kVersionNoteNameSize = sizeof(kVersionNoteName);
inline constexpr uint32_t kVersionNoteType = 1;
inline constexpr uint32_t kVersionNoteWords = 5;
inline constexpr uint32_t kVersionNoteDescSize = kVersionNoteWords * 4;

// Flags word: the file is a server that registers itself.
inline constexpr uint32_t kVersionNoteSelfRegister = 0x1;
