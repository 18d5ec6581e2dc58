// The trailer check of files that carry an embedded payload, on arbitrary
// file bytes read through the memory reader.
#include "Common/Code/TuvikException.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/EmbeddedPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BufferedMemoryReader file;
    file.SetBuffer(data, static_cast<uint32_t>(size));
    try {
        const uint32_t offset = SeekToEmbeddedPayload(file, static_cast<int64_t>(size));
        // A payload found lies inside the file, before its trailer.
        if (uint64_t{offset} + kEmbeddedTrailerBytes > size || file.Tell() != static_cast<int32_t>(offset))
            std::abort();
        unsigned char byte = 0;
        if (file.Read(&byte, 1) != 1 || byte != data[offset])
            std::abort();
    } catch (const CIOException&) {
        // No valid trailer: the expected answer for most inputs.
    }
    return 0;
}
