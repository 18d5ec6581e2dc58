/*
 * Tests reading and writing a sound through QVSInterpreter, with an adapter between the
 * interpreter and the CSound that holds the data. The helpers build files byte by byte, one for
 * each of the encodings 3, 1 and 2, and their parameters let a test put in lengths or header
 * values that disagree with the payload. Most tests pass such a file to the fixture's Read and
 * then look at what the adapter holds. Failures are expected as exceptions carrying a QVSError
 * code and kSource, not as a returned HRESULT.
 */
#include "Core/PluginQVS/QVSInterpreter.h"

#include "Core/Component/Sound.h"
#include "Core/Component/SoundAdapter.h"
#include "Core/PluginQVS/QVSErrors.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/SoundPublishable.h"
#include "tests/support/ChunkStreams.h"
#include "samples/GeneratedAudio.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestSoundOutput.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

namespace {

constexpr char16_t kSource[] = u"Core\\PluginQVS\\QVSInterpreter";

// Encoding 3: the sound bytes are stored as they are. The defaults match what Write produces, so
// the round-trip test can compare a written file with this one byte for byte.
std::vector<uint8_t> SoundBytesFile(const std::vector<uint8_t>& sound, uint32_t revision = 1, uint32_t flags = 2)
{
    std::vector<uint8_t> bytes;
    AppendChunkHeader(bytes, 32, flags, revision);
    AppendRecord(bytes, 8000, 4);
    AppendU32(bytes, 3);
    AppendRecord(bytes, 14300, 4);
    AppendU32(bytes, 0);
    // The record length covers the four-byte count as well as the sound, so a sound of 4 bytes
    // gives a length of 8 and a count of 4.
    AppendRecord(bytes, 14301, static_cast<uint32_t>(sound.size() + 4));
    AppendU32(bytes, static_cast<uint32_t>(sound.size()));
    bytes.insert(bytes.end(), sound.begin(), sound.end());
    return bytes;
}

// Encoding 1: the PCM zlib-compressed, with a claimed PCM size that may lie.
std::vector<uint8_t> CompressedPcmFile(uint32_t channels, uint32_t rate, uint32_t bits,
                                       const std::vector<uint8_t>& pcm, uint32_t claimedPcm)
{
    // compressBound gives the worst-case size. compress then overwrites packedSize with the real
    // one, and the resize drops the unused tail so that it does not end up in the file.
    uLongf packedSize = compressBound(pcm.size());
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, pcm.data(), pcm.size());
    packed.resize(packedSize);
    std::vector<uint8_t> bytes;
    AppendChunkHeader(bytes, 32, 2, 1);
    AppendRecord(bytes, 8000, 4);
    AppendU32(bytes, 1);
    for (const auto& [tag, value] : {std::pair<uint16_t, uint32_t>{14100, 0}, {14102, channels}, {14103, rate},
                                     {14104, bits}, {14105, 0}}) {
        AppendRecord(bytes, tag, 4);
        AppendU32(bytes, value);
    }
    // The 8 covers the two counts ahead of the packed bytes: the claimed PCM size and the packed
    // size. Only the first can disagree with the data.
    AppendRecord(bytes, 14101, static_cast<uint32_t>(8 + packed.size()));
    AppendU32(bytes, claimedPcm);
    AppendU32(bytes, static_cast<uint32_t>(packed.size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

// Encoding 2: a length that may claim more than the bytes that follow.
std::vector<uint8_t> DroppedFile(uint32_t claimed, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes;
    AppendChunkHeader(bytes, 32, 2, 1);
    AppendRecord(bytes, 8000, 4);
    AppendU32(bytes, 2);
    AppendRecord(bytes, 14200, 4);
    AppendU32(bytes, 0);
    AppendRecord(bytes, 14201, claimed);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Copies through memcpy because the offset need not be aligned for a uint32_t.
uint32_t U32At(const uint8_t* bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

class QVSInterpreterTest : public testing::Test {
protected:
    HRESULT Read(const std::vector<uint8_t>& file)
    {
        MemoryInput input(file);
        return interpreter_.Read(&input.stream, u"audio/x-qv-sound-qx", u"", &adapter_, nullptr);
    }
    // Copies the adapter's current sound data. A null pointer and a count of zero both come back
    // as an empty vector, so tests using this cannot tell them apart.
    std::vector<uint8_t> Held()
    {
        const uint8_t* bytes = nullptr;
        int32_t count = 0;
        adapter_.GetSoundData(&bytes, &count);
        return bytes ? std::vector<uint8_t>(bytes, bytes + count) : std::vector<uint8_t>();
    }

    QVSInterpreter interpreter_;
    // Must be declared before adapter_, which is built from this pointer; the reverse order of
    // destruction also removes the adapter before the sound.
    std::unique_ptr<CSound> sound_ = MakeComponent<CSound>(kTypeSound);
    CSoundAdapter adapter_{sound_.get()};
};

TEST_F(QVSInterpreterTest, SoundBytesWrittenAndReadBackAreTheSame)
{
    const std::vector<uint8_t> wave = WaveFile(ConstantSound(22050, 1, 500, 1000, 1000));
    adapter_.SetSoundData(wave.data(), static_cast<int32_t>(wave.size()));
    const std::vector<uint8_t> file =
        WrittenBytes([&](OutputStream& out) { interpreter_.Write(&out, u"audio/x-qv-sound-qx", &adapter_, nullptr); });
    // Pins the exact layout, not just that Read accepts it: encoding 3, revision 1 and flags 2.
    EXPECT_EQ(file, SoundBytesFile(wave));
    auto other = MakeComponent<CSound>(kTypeSound);
    CSoundAdapter otherAdapter(other.get());
    MemoryInput input(file);
    ASSERT_EQ(interpreter_.Read(&input.stream, u"", u"", &otherAdapter, nullptr), S_OK);
    const uint8_t* bytes = nullptr;
    int32_t count = 0;
    otherAdapter.GetSoundData(&bytes, &count);
    ASSERT_EQ(count, static_cast<int32_t>(wave.size()));
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + count), wave);
}

TEST_F(QVSInterpreterTest, ASoundWithoutDataIsWrittenWithACountOfZero)
{
    const std::vector<uint8_t> file =
        WrittenBytes([&](OutputStream& out) { interpreter_.Write(&out, u"", &adapter_, nullptr); });
    EXPECT_EQ(file, SoundBytesFile({}));
    EXPECT_EQ(Read(file), S_OK);
    EXPECT_TRUE(Held().empty());
}

TEST_F(QVSInterpreterTest, CompressedPcmBecomesAWaveImage)
{
    std::vector<uint8_t> pcm(4000);
    // The values wrap at 256 and neighbouring bytes differ, so shifted or swapped output would
    // fail the final comparison.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(Read(CompressedPcmFile(2, 22050, 16, pcm, static_cast<uint32_t>(pcm.size()))), S_OK);
    const std::vector<uint8_t> image = Held();
    // The image is a 44-byte wave header followed by the inflated PCM: 4044 bytes for 4000 of PCM.
    // The RIFF size leaves out its own first 8 bytes, hence 4036.
    ASSERT_EQ(image.size(), 44 + pcm.size());
    EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
    EXPECT_EQ(U32At(image.data(), 4), pcm.size() + 36);
    EXPECT_EQ(U32At(image.data(), 24), 22050u);
    // Bytes per second, derived from the format: 2 channels of 16 bits make a 4-byte frame, and
    // 22050 * 4 = 88200. The frame size itself is checked at offset 32.
    EXPECT_EQ(U32At(image.data(), 28), 88200u);
    EXPECT_EQ(image[32], 4);
    EXPECT_EQ(image[34], 16);
    EXPECT_EQ(U32At(image.data(), 40), pcm.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), image.begin() + 44));
}

TEST_F(QVSInterpreterTest, EncodingTwoIsReadAndDropped)
{
    // The claimed length matches the payload here, so the read succeeds and still leaves the sound
    // without data.
    EXPECT_EQ(Read(DroppedFile(5, {1, 2, 3, 4, 5})), S_OK);
    EXPECT_TRUE(Held().empty());
}

TEST_F(QVSInterpreterTest, FlagsAreNotConsulted)
{
    // Passes flags 0 where the other files have 2. The three bytes are no wave image either, yet
    // they are held unchanged, so encoding 3 does not check the sound's content.
    EXPECT_EQ(Read(SoundBytesFile({1, 2, 3}, 1, 0)), S_OK);
    EXPECT_EQ(Held(), (std::vector<uint8_t>{1, 2, 3}));
}

// Every broken file fails with the one read code and allocates nothing for
// what it only claims.
TEST_F(QVSInterpreterTest, BrokenAndHostileFilesFailWithTheReadCode)
{
    const std::vector<uint8_t> wave = {1, 2, 3, 4};
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.emplace_back("revision 2", SoundBytesFile(wave, 2));
    std::vector<uint8_t> wrongType;
    AppendChunkHeader(wrongType, 16, 2, 1);
    cases.emplace_back("file type of an image", wrongType);
    std::vector<uint8_t> encoding4 = SoundBytesFile(wave);
    // Steps back from the end over the sound, its count, a 6-byte record header, the 14300 value,
    // another header and the encoding value. That lands on the low byte of the encoding, turning 3
    // into 4. A change to the layout in SoundBytesFile must be followed here.
    encoding4[encoding4.size() - wave.size() - 4 - 6 - 4 - 6 - 4] = 4;
    cases.emplace_back("encoding 4", encoding4);
    std::vector<uint8_t> longCount = SoundBytesFile(wave);
    // Changes only the low byte of the count, which now says 200 while 4 bytes follow and the
    // record length still says 8.
    longCount[longCount.size() - wave.size() - 4] = 200;
    cases.emplace_back("sound count beyond the file", longCount);
    std::vector<uint8_t> hugeCount = SoundBytesFile(wave);
    std::memset(&hugeCount[hugeCount.size() - wave.size() - 4], 0xFF, 4);
    cases.emplace_back("sound count of 4 GiB", hugeCount);
    std::vector<uint8_t> truncated = SoundBytesFile(wave);
    // Cuts into the sound itself; the record length and the count still describe all 4 bytes.
    truncated.resize(truncated.size() - 2);
    cases.emplace_back("truncated", truncated);
    std::vector<uint8_t> pcm(1000, 9);
    cases.emplace_back("PCM claimed a thousand times past its inflate", CompressedPcmFile(1, 8000, 8, pcm, 0x7FFFFFF0));
    // The stream inflates to 1000 bytes against a claim of 10, so a claim that is too small is
    // refused just like one that is too large.
    cases.emplace_back("PCM shorter than claimed", CompressedPcmFile(1, 8000, 8, pcm, 10));
    cases.emplace_back("dropped bytes beyond the file", DroppedFile(0xFFFFFFF0, {1, 2}));
    // Each file gets its own Read, and the label is printed on failure to show which case broke.
    for (const auto& entry : cases)
        EXPECT_TRUE(RaisesQVException([&] { Read(entry.second); }, QVSError::kRead, kSource)) << entry.first;
}

TEST_F(QVSInterpreterTest, NullArgumentsRaiseTheFirstCode)
{
    MemoryInput input({});
    // The stream is valid but empty, and the expected code is kNullArgument rather than kRead: the
    // missing adapter is reported ahead of any trouble with the content.
    EXPECT_TRUE(RaisesQVException([&] { interpreter_.Read(&input.stream, u"", u"", nullptr, nullptr); },
                                  QVSError::kNullArgument, kSource));
    EXPECT_TRUE(RaisesQVException([&] { interpreter_.Write(nullptr, u"", &adapter_, nullptr); },
                                  QVSError::kNullArgument, kSource));
}

TEST(ThreadedQVSDuration, ReadingASoundComputesItsDurationThroughThePlayersSoundOutput)
{
    // Declared first so that it is in place before the sound exists and is destroyed after it.
    ScopedTestSoundOutput output;
    auto sound = MakeComponent<CSound>(kTypeSound);
    CSoundAdapter adapter(sound.get());
    QVSInterpreter interpreter;
    MemoryInput input(SoundBytesFile(WaveFile(ConstantSound(8000, 1, 20000, 100, 100))));
    ASSERT_EQ(interpreter.Read(&input.stream, u"", u"", &adapter, nullptr), S_OK);
    auto* data = dynamic_cast<SoundPublishable*>(sound->GetPublishable());
    ASSERT_NE(data, nullptr);
    // 20000 samples in one channel at 8000 per second last 2.5 seconds.
    EXPECT_FLOAT_EQ(data->GetDuration(), 2.5f);
}

} // namespace
