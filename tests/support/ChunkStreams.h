#pragma once
// Byte buffers written through an output stream, and input streams reading
// a byte buffer, for the chunk-file codec tests.
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

std::vector<uint8_t> WrittenBytes(const std::function<void(OutputStream&)>& write);

// Reads a copy of the bytes.
struct MemoryInput {
    explicit MemoryInput(std::vector<uint8_t> bytes);
    std::vector<uint8_t> data;
    BufferedMemoryReader memory;
    DataInputStream stream{&memory};
};

// Little-endian record pieces for hand-made files.
void AppendU16(std::vector<uint8_t>& bytes, uint16_t value);
void AppendU32(std::vector<uint8_t>& bytes, uint32_t value);
void AppendF32(std::vector<uint8_t>& bytes, float value);
void AppendRecord(std::vector<uint8_t>& bytes, uint16_t tag, uint32_t length);
// Records 2000 to 2003 with the signature "TUVIK" and integer revision.
void AppendChunkHeader(std::vector<uint8_t>& bytes, uint32_t fileType, uint32_t flags = 2, uint32_t revision = 2);

// A behavior file in the plain form: the header, then the script chunk
// holding the XML as it is. The default is a behavior without parameters.
std::vector<uint8_t> PlainBehaviorFile(const std::string& xml = "<?xml version=\"1.0\"?><BEHAVIOR NAME=\"B\" "
                                                                "VERSION=\"1\"><HEADER/><SCRIPT/></BEHAVIOR>");
