/*
 * Feeds WAVE files held in memory to ParseWave and checks the layout it reports or the reason it
 * gives for refusing. Most tests start from the same small well-formed stereo file and change it
 * at offsets named by WaveFileOffsets, so a refusal can be traced to one spoiled spot. A table
 * supplies the malformed variants, and a last test cuts the file at each possible length to check
 * that no accepted layout reaches past the bytes present.
 */
#include "Platform/SoundKit/WaveParser.h"

#include "samples/GeneratedAudio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace {

class BytesInMemory : public SoundKit::WaveBytes {
public:
    explicit BytesInMemory(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(uint64_t offset, void* out, size_t count) override
    {
        // The offset is checked first, so the subtraction can't wrap. Comparing offset + count
        // with the size instead could overflow for a huge offset and let the read through.
        if (offset > bytes_.size() || count > bytes_.size() - offset)
            return false;
        std::memcpy(out, bytes_.data() + offset, count);
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
};

// The bytes live only for the length of this call; the tests use the result after they are gone.
SoundKit::WaveParseResult Parse(std::vector<uint8_t> bytes)
{
    BytesInMemory memory(std::move(bytes));
    return SoundKit::ParseWave(memory);
}

// 100 frames of two 16-bit channels: 4 bytes a frame, 400 bytes of data. The numbers in the tests
// below rest on this.
std::vector<uint8_t> StereoWave()
{
    return WaveFile(ConstantSound(22050, 2, 100, 1, 2));
}

using Offsets = WaveFileOffsets;

TEST(WaveParserTest, AWellFormedFileGivesItsFormatAndData)
{
    const auto result = Parse(StereoWave());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.layout.channels, 2);
    EXPECT_EQ(result.layout.sampleRate, 22050u);
    EXPECT_EQ(result.layout.bitsPerSample, 16);
    EXPECT_EQ(result.layout.blockAlign, 4);
    EXPECT_EQ(result.layout.dataOffset, Offsets::kData);
    EXPECT_EQ(result.layout.dataBytes, 400u);
    EXPECT_EQ(result.layout.Frames(), 100u);
}

TEST(WaveParserTest, UnknownChunksAreSkippedWithTheirPadding)
{
    auto bytes = StereoWave();
    // An odd-length "LIST" chunk between the format and the data.
    const std::vector<uint8_t> extra = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // The chunk states 3 bytes but takes 4, as RIFF pads chunks to an even length. With its 8-byte
    // head it moves the data by 12; a parser that skipped only 3 would look for the next chunk one
    // byte early.
    bytes.insert(bytes.begin() + Offsets::kDataId, extra.begin(), extra.end());
    // The RIFF length counts everything after its own first 8 bytes, so it has to grow with the
    // inserted chunk.
    PutLe32(bytes, Offsets::kRiffLength, static_cast<uint32_t>(bytes.size() - 8));
    const auto result = Parse(bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.layout.dataOffset, Offsets::kData + extra.size());
}

// The name becomes part of the test's name, and spoil damages a well-formed file in place.
struct MalformedCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
};

void PrintTo(const MalformedCase& malformed, std::ostream* out)
{
    *out << malformed.name;
}

class MalformedWaveTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedWaveTest, IsRefusedWithAReason)
{
    auto bytes = StereoWave();
    GetParam().spoil(bytes);
    const auto result = Parse(bytes);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
}

// Several values sit just past a limit: a RIFF length equal to the file size is 8 too many, 404
// data bytes are one frame more than the 400 present, and 398 is no multiple of the 4-byte frame.
// The right byte rate would be 22050 * 4 = 88200.
const MalformedCase kMalformedCases[] = {
    {"Empty", [](auto& b) { b.clear(); }},
    {"CutInsideTheHeader", [](auto& b) { b.resize(10); }},
    {"NotRiff", [](auto& b) { b[0] = 'X'; }},
    {"NotWave", [](auto& b) { b[8] = 'X'; }},
    {"RiffLengthPastTheFile", [](auto& b) { PutLe32(b, Offsets::kRiffLength, static_cast<uint32_t>(b.size())); }},
    {"RiffLengthHuge", [](auto& b) { PutLe32(b, Offsets::kRiffLength, 0xFFFFFFFFu); }},
    {"RiffLengthTooSmall", [](auto& b) { PutLe32(b, Offsets::kRiffLength, 2); }},
    {"FormatLengthShort", [](auto& b) { PutLe32(b, Offsets::kFormatLength, 14); }},
    {"FormatLengthHuge", [](auto& b) { PutLe32(b, Offsets::kFormatLength, 0xFFFFFFF0u); }},
    {"FormatNotPcm", [](auto& b) { PutLe16(b, Offsets::kFormatTag, 0x55); }},
    {"NoChannels", [](auto& b) { PutLe16(b, Offsets::kChannels, 0); }},
    {"SixChannels", [](auto& b) { PutLe16(b, Offsets::kChannels, 6); }},
    {"RateZero", [](auto& b) { PutLe32(b, Offsets::kSampleRate, 0); }},
    {"RateHuge", [](auto& b) { PutLe32(b, Offsets::kSampleRate, 4000000000u); }},
    {"TwelveBitSamples", [](auto& b) { PutLe16(b, Offsets::kBitsPerSample, 12); }},
    {"BlockAlignZero", [](auto& b) { PutLe16(b, Offsets::kBlockAlign, 0); }},
    {"BlockAlignWrong", [](auto& b) { PutLe16(b, Offsets::kBlockAlign, 3); }},
    {"ByteRateWrong", [](auto& b) { PutLe32(b, Offsets::kByteRate, 1234); }},
    {"DataLengthPastTheFile", [](auto& b) { PutLe32(b, Offsets::kDataLength, 404); }},
    {"DataLengthHuge", [](auto& b) { PutLe32(b, Offsets::kDataLength, 0xFFFFFFFFu); }},
    {"DataLengthNotWholeFrames", [](auto& b) { PutLe32(b, Offsets::kDataLength, 398); }},
    {"NoDataChunk", [](auto& b) { b[Offsets::kDataId] = 'x'; }},
    {"DataBeforeFormat",
     [](auto& b) {
         b[12] = 'x'; // the format chunk becomes an unknown one
     }},
    {"TwoFormatChunks",
     [](auto& b) {
         // The format chunk starts at 12, after "RIFF", the length and "WAVE". It is copied out
         // first because a vector can't be given a range of itself to insert.
         std::vector<uint8_t> format(b.begin() + 12, b.begin() + Offsets::kDataId);
         b.insert(b.begin() + Offsets::kDataId, format.begin(), format.end());
         // The length is brought up to date, so the second chunk is the only thing left to refuse.
         PutLe32(b, Offsets::kRiffLength, static_cast<uint32_t>(b.size() - 8));
     }},
    {"TwoDataChunks",
     [](auto& b) {
         // An empty data chunk: even one that adds no samples counts as a second.
         const std::vector<uint8_t> data = {'d', 'a', 't', 'a', 0, 0, 0, 0};
         b.insert(b.end(), data.begin(), data.end());
         PutLe32(b, Offsets::kRiffLength, static_cast<uint32_t>(b.size() - 8));
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedWaveTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WaveParserTest, EveryCutOfAFileIsRefusedOrReadInsideIt)
{
    const auto whole = StereoWave();
    // The lengths inside the file stay those of the whole, so from each cut on they promise more
    // than is there. A cut may be accepted only if its data ends within the bytes left.
    for (size_t size = 0; size < whole.size(); ++size) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
        const auto result = Parse(cut);
        if (result.ok) {
            EXPECT_LE(result.layout.dataOffset + result.layout.dataBytes, size) << "cut at " << size;
        }
    }
}

} // namespace
