/*
 * Turns the header struct into sixteen consecutive 32-bit words and back, so the stored layout
 * does not depend on how the struct lies in memory. Store and Load use the same offsets, so a
 * change to one must be made in the other. Neither checks a value: Load hands back Magic, Version
 * and TotalSize as found, for the caller to judge.
 */
#include "Core/ImageCodec/StoredImageHeader.h"

#include "IO/LittleEndian.h"

namespace {
void Put(unsigned char* bytes, uint32_t offset, int32_t value) noexcept { StoreLittleEndian(value, bytes + offset); }
int32_t Get(const unsigned char* bytes, uint32_t offset) noexcept { return LoadLittleEndian<int32_t>(bytes + offset); }
} // namespace

void StoredImageHeader::Store(unsigned char bytes[kSize]) const noexcept
{
    Put(bytes, 0, TotalSize);
    Put(bytes, 4, static_cast<int32_t>(Magic));
    Put(bytes, 8, Version);
    Put(bytes, 12, Method);
    Put(bytes, 16, Format);
    Put(bytes, 20, static_cast<int32_t>(Descriptor.Width));
    Put(bytes, 24, static_cast<int32_t>(Descriptor.Height));
    Put(bytes, 28, static_cast<int32_t>(Descriptor.RowBytes));
    Put(bytes, 32, Descriptor.Tag);
    Put(bytes, 36, Descriptor.AlphaIsGrey ? 1 : 0);
    Put(bytes, 40, Descriptor.IsGrey ? 1 : 0);
    Put(bytes, 44, Descriptor.IsOpaque ? 1 : 0);
    // The four reserved words take offsets 48, 52, 56 and 60, so the last one ends at byte 64,
    // which is kSize.
    for (uint32_t i = 0; i < 4; ++i)
        Put(bytes, 48 + 4 * i, Descriptor.Reserved[i]);
}

StoredImageHeader StoredImageHeader::Load(const unsigned char bytes[kSize]) noexcept
{
    StoredImageHeader header;
    header.TotalSize = Get(bytes, 0);
    header.Magic = static_cast<uint32_t>(Get(bytes, 4));
    header.Version = Get(bytes, 8);
    header.Method = Get(bytes, 12);
    header.Format = Get(bytes, 16);
    header.Descriptor.Width = static_cast<uint32_t>(Get(bytes, 20));
    header.Descriptor.Height = static_cast<uint32_t>(Get(bytes, 24));
    header.Descriptor.RowBytes = static_cast<uint32_t>(Get(bytes, 28));
    header.Descriptor.Tag = Get(bytes, 32);
    header.Descriptor.AlphaIsGrey = Get(bytes, 36) != 0 ? 1 : 0;
    header.Descriptor.IsGrey = Get(bytes, 40) != 0 ? 1 : 0;
    header.Descriptor.IsOpaque = Get(bytes, 44) != 0 ? 1 : 0;
    for (uint32_t i = 0; i < 4; ++i)
        header.Descriptor.Reserved[i] = Get(bytes, 48 + 4 * i);
    return header;
}
