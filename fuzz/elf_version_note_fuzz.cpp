// The version note reader on arbitrary bytes: as a whole file, through the
// same reader the version calls use on disk.
#include "Platform/Version/ElfVersionNote.h"
#include "Platform/Version/MemoryByteSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FileVersionNote note;
    note.parts = {7, 7, 7, 7};
    if (!FindElfVersionNote(MemoryByteSource(std::span<const uint8_t>(data, size)), note)) {
        // A refused file leaves the note as it was.
        if (note.parts != FileVersionNote{{7, 7, 7, 7}, false}.parts || note.selfRegister)
            __builtin_trap();
    }
    return 0;
}
