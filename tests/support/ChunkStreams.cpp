/*
 * Builds and captures the byte buffers that the chunk codec tests read and compare. The append
 * helpers write low byte first at the end of the caller's vector, so calls made in file order
 * produce the file. A record helper writes only tag and length, and the caller must append exactly
 * that many payload bytes next.
 */
#include "tests/support/ChunkStreams.h"

#include "IO/MemoryBlockStream.h"

#include <cstring>

std::vector<uint8_t> WrittenBytes(const std::function<void(OutputStream&)>& write)
{
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    write(output);
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    sink.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

MemoryInput::MemoryInput(std::vector<uint8_t> bytes) : data(std::move(bytes))
{
    // The parameter has been moved from by now, so the reader must be given the member.
    memory.SetBuffer(data.data(), static_cast<uint32_t>(data.size()));
}

void AppendU16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendF32(std::vector<uint8_t>& bytes, float value)
{
    // The bit pattern is copied, not the value converted: 1.0f becomes 0x3F800000, stored as 00 00
    // 80 3F.
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    AppendU32(bytes, word);
}

void AppendRecord(std::vector<uint8_t>& bytes, uint16_t tag, uint32_t length)
{
    AppendU16(bytes, tag);
    AppendU32(bytes, length);
}

void AppendChunkHeader(std::vector<uint8_t>& bytes, uint32_t fileType, uint32_t flags, uint32_t revision)
{
    // Ten bytes are five characters of two bytes each, with no terminator.
    AppendRecord(bytes, 2000, 10);
    for (const char c : {'T', 'U', 'V', 'I', 'K'})
        AppendU16(bytes, static_cast<uint16_t>(c));
    AppendRecord(bytes, 2001, 4);
    AppendU32(bytes, flags);
    AppendRecord(bytes, 2002, 4);
    AppendU32(bytes, fileType);
    AppendRecord(bytes, 2003, 4);
    AppendU32(bytes, revision);
}

std::vector<uint8_t> PlainBehaviorFile(const std::string& xml)
{
    std::vector<uint8_t> bytes;
    AppendChunkHeader(bytes, 2);
    AppendRecord(bytes, 6000, static_cast<uint32_t>(xml.size()));
    bytes.insert(bytes.end(), xml.begin(), xml.end());
    return bytes;
}
