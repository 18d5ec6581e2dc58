/*
 * Checks the framing of chunk files: each record is a 2-byte tag and a 4-byte length, followed by
 * its data. Written runs an encoder into memory and returns the bytes; Reader puts a decoder on
 * such bytes, or on hand-made ones. A caller reads the record header first and then the matching
 * body, in the order of the file. The remaining tests cover wrong lengths and the end of the data.
 */
#include "Common/Code/TuvikException.h"
#include "Core/QVChunk/ChunkDecoder.h"
#include "Core/QVChunk/ChunkEncoder.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// The bytes are copied into the returned vector because `sink` is gone once the function ends.
std::vector<uint8_t> Written(const std::function<void(ChunkEncoder&, OutputStream&)>& write)
{
    MemoryBlockStream sink;
    DataOutputStream output(&sink);
    ChunkEncoder encoder;
    write(encoder, output);
    const unsigned char* data = nullptr;
    uint32_t size = 0;
    sink.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

// Keeps its own copy of the bytes, so a temporary vector can be passed in. `memory` is declared
// before `stream`, whose initialiser takes its address.
struct Reader {
    explicit Reader(const std::vector<uint8_t>& bytes) : data(bytes) { memory.SetBuffer(data.data(), static_cast<uint32_t>(data.size())); }
    std::vector<uint8_t> data;
    BufferedMemoryReader memory;
    DataInputStream stream{&memory};
    ChunkDecoder decoder;
};

TEST(ChunkFraming, AWrittenHeaderIsFortySixBytesAndReadsBack)
{
    ChunkFileHeader header;
    header.flags.value = kChunkFlagIntegerRevision;
    header.fileType.value = kChunkFileModel;
    header.revision.value = 3;
    const auto bytes = Written([&](ChunkEncoder& e, OutputStream& s) {
        e.WriteFileHeader(s, header);
        e.WriteEndChunk(s);
    });
    // The signature record takes 6 + 10 = 16 bytes and the three value records 6 + 4 = 10 each,
    // which makes 46. The end record is a bare header of 6.
    ASSERT_EQ(bytes.size(), 46u + 6u);
    // The signature record and the flags record, 16 + 10 = 26 bytes, with numbers low byte first
    // and two bytes per character. This fixes the layout apart from the decoder.
    const std::vector<uint8_t> start = {0xD0, 0x07, 10, 0, 0, 0, 'T', 0, 'U', 0, 'V', 0, 'I', 0, 'K', 0,
                                        0xD1, 0x07, 4,  0, 0, 0, 2,   0, 0,   0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + start.size()), start);

    Reader reader(bytes);
    ChunkHeader record;
    SignatureChunk signature;
    ValueChunk flags, type, revision;
    reader.decoder.ReadChunkHeader(reader.stream, record);
    EXPECT_EQ(record.tag, kChunkSignature);
    reader.decoder.ReadSignature(reader.stream, signature);
    EXPECT_TRUE(signature.text.Equals(ChunkFileSignature(), true));
    reader.decoder.ReadChunkHeader(reader.stream, record);
    reader.decoder.ReadFlags(reader.stream, flags);
    reader.decoder.ReadChunkHeader(reader.stream, record);
    reader.decoder.ReadFileType(reader.stream, type);
    reader.decoder.ReadChunkHeader(reader.stream, record);
    reader.decoder.ReadRevision(reader.stream, revision);
    // Plain numbers instead of the constants used above, so a changed constant that altered the
    // file format would fail here.
    EXPECT_EQ(flags.value, 2u);
    EXPECT_EQ(type.value, 1u);
    EXPECT_EQ(revision.value, 3u);
    reader.decoder.ReadChunkHeader(reader.stream, record);
    EXPECT_EQ(record.tag, kChunkEndOfFile);
    EXPECT_EQ(record.length, 0u);
}

TEST(ChunkFraming, TheSignatureReadIgnoresTheRecordLength)
{
    SignatureChunk longer;
    // The record claims 12 bytes where the ordinary signature has 10. The end record added behind
    // it must still be found; a read that went two bytes too far would swallow its tag.
    longer.length = 12;
    auto bytes = Written([&](ChunkEncoder& e, OutputStream& s) { e.WriteSignatureChunk(s, longer); });
    bytes.insert(bytes.end(), {0x9F, 0x0F, 0, 0, 0, 0});
    Reader reader(bytes);
    ChunkHeader record;
    SignatureChunk signature;
    reader.decoder.ReadChunkHeader(reader.stream, record);
    EXPECT_EQ(record.length, 12u);
    reader.decoder.ReadSignature(reader.stream, signature);
    reader.decoder.ReadChunkHeader(reader.stream, record);
    EXPECT_EQ(record.tag, kChunkEndOfFile);
}

// Lengths come from the file: each is bounded by its kind's cap and by the
// bytes that remain before anything is allocated for it.
TEST(ChunkFraming, RecordLengthsAreCheckedAgainstCapAndRemainingBytes)
{
    struct Case {
        uint32_t length;
        uint32_t cap;
        bool accepted;
    };
    // Ten bytes remain in each case. 5 would fit but exceeds the value cap; 10 fits exactly; 11 is
    // one more than remains. In the last case the cap equals the length, so the remaining bytes
    // alone can refuse it.
    const Case cases[] = {
        {4, kChunkCapValue, true},          {5, kChunkCapValue, false},
        {10, kChunkCapSignature, true},     {65, kChunkCapSignature, false},
        {11, kChunkCapData, false},         {0xFFFFFFFFu, kChunkCapData, false},
        {0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Reader reader(std::vector<uint8_t>(10, 0));
        const ChunkHeader header{2001, c.length};
        if (c.accepted) {
            EXPECT_NO_THROW(ChunkDecoder::CheckLength(reader.stream, header, c.cap));
        } else {
            EXPECT_THROW(ChunkDecoder::CheckLength(reader.stream, header, c.cap), CIOException);
        }
    }
}

TEST(ChunkFraming, SkippingStopsAtTheEndWithoutError)
{
    Reader reader({1, 2, 3, 4, 5, 6, 0x9F, 0x0F});
    // Skipping 0 leaves 8 bytes, skipping 6 leaves 2, and a length far beyond the end stops at 0
    // and still returns S_OK. The end shows up as an error at the next header read.
    EXPECT_EQ(reader.decoder.SkipChunk(reader.stream, 0), S_OK);
    EXPECT_EQ(ChunkDecoder::RemainingBytes(reader.stream), 8);
    reader.decoder.SkipChunk(reader.stream, 6);
    EXPECT_EQ(ChunkDecoder::RemainingBytes(reader.stream), 2);
    EXPECT_EQ(reader.decoder.SkipChunk(reader.stream, 0xFFFFFFFFu), S_OK);
    EXPECT_EQ(ChunkDecoder::RemainingBytes(reader.stream), 0);
    ChunkHeader record;
    EXPECT_THROW(reader.decoder.ReadChunkHeader(reader.stream, record), CIOException);
}
} // namespace
