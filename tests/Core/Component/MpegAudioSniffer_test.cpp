/*
 * Feeds short byte arrays to MpegAudioSniffer and checks whether it finds an MPEG audio header and
 * which bit rate it reads from it. One table varies the fields of a lone header, another the place
 * of a header within the scanned length. The last tests reuse one sniffer for several scans and
 * call the static rate lookup without any scan.
 */
#include "Core/Component/MpegAudioSniffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// An invalid header is expected to leave the rate at 0. A kilobit counts as 1024 bits, so 128
// kbit/s is 131072.
struct HeaderCase {
    const char* what;
    Bytes header;
    bool valid;
    double bitsPerSecond;
};

// Four header bytes each: sync, version and layer in the second byte, then
// bit-rate and sample-rate indexes, then the mode and emphasis byte.
const HeaderCase kHeaders[] = {
    {"MPEG-1 layer III 128 kbit/s", {0xFF, 0xFB, 0x90, 0x64}, true, 128 * 1024},
    {"MPEG-1 layer III lowest index", {0xFF, 0xFB, 0x10, 0x00}, true, 32 * 1024},
    {"MPEG-1 layer III highest index", {0xFF, 0xFB, 0xE0, 0x00}, true, 320 * 1024},
    {"MPEG-1 layer II 160 kbit/s", {0xFF, 0xFD, 0x90, 0x00}, true, 160 * 1024},
    {"MPEG-1 layer I 288 kbit/s", {0xFF, 0xFF, 0x90, 0x00}, true, 288 * 1024},
    {"MPEG-1 layer I 448 kbit/s", {0xFF, 0xFF, 0xE0, 0x00}, true, 448 * 1024},
    {"MPEG-2 layer III 80 kbit/s", {0xFF, 0xF3, 0x90, 0x00}, true, 80 * 1024},
    {"MPEG-2 layer II 80 kbit/s", {0xFF, 0xF5, 0x90, 0x00}, true, 80 * 1024},
    {"MPEG-2 layer I 144 kbit/s", {0xFF, 0xF7, 0x90, 0x00}, true, 144 * 1024},
    {"MPEG-2.5 layer III, the MPEG-2 row", {0xFF, 0xE3, 0x90, 0x00}, true, 80 * 1024},
    {"emphasis 3 is allowed", {0xFF, 0xFB, 0x90, 0x03}, true, 128 * 1024},
    {"sync bits incomplete", {0xFF, 0xDB, 0x90, 0x00}, false, 0},
    {"reserved version", {0xFF, 0xEB, 0x90, 0x00}, false, 0},
    {"reserved layer", {0xFF, 0xF9, 0x90, 0x00}, false, 0},
    {"free-format bit rate (index 0)", {0xFF, 0xFB, 0x00, 0x00}, false, 0},
    {"bad bit rate (index 15)", {0xFF, 0xFB, 0xF0, 0x00}, false, 0},
    {"reserved sample rate (index 3)", {0xFF, 0xFB, 0x9C, 0x00}, false, 0},
    {"reserved emphasis (2)", {0xFF, 0xFB, 0x90, 0x02}, false, 0},
    {"no sync byte", {0xFE, 0xFB, 0x90, 0x00}, false, 0},
};

TEST(MpegAudioSnifferTest, HeadersAreJudgedByEveryFieldAndRatedInUnitsOf1024Bits)
{
    for (const HeaderCase& c : kHeaders) {
        SCOPED_TRACE(c.what);
        MpegAudioSniffer sniffer;
        sniffer.Analyse(c.header.data(), static_cast<int64_t>(c.header.size()));
        EXPECT_EQ(sniffer.Found(), c.valid);
        EXPECT_EQ(sniffer.GetKind(), c.valid ? MpegAudioSniffer::kMpegAudio : MpegAudioSniffer::kNone);
        // Exact comparison of doubles works here because the rates are whole numbers that a double
        // holds without rounding.
        EXPECT_EQ(sniffer.GetBitRate(), c.bitsPerSecond);
        if (c.valid) {
            // The four bytes are packed with the first one highest, so FF FB 90 64 becomes
            // 0xFFFB9064. Each byte is widened to 32 bits before it is shifted.
            const uint32_t expected = 0xFF000000u | uint32_t{c.header[1]} << 16 | uint32_t{c.header[2]} << 8
                | c.header[3];
            EXPECT_EQ(sniffer.GetHeader(), expected);
        }
    }
}

// The length is kept apart from the data so that a row can end the scan early or pass a negative
// length.
struct PlacementCase {
    const char* what;
    Bytes data;
    // Bytes of data scanned.
    int64_t length;
    bool found;
    double bitsPerSecond;
};

// A header needs all four bytes inside the length. Starting at offset 2 it just fits a length of
// 6, but at offset 1 it needs 5 and is not found with 4.
const PlacementCase kPlacements[] = {
    {"a header after other bytes", {0x00, 0x12, 0xFF, 0x00, 0xFF, 0xFB, 0x90, 0x64}, 8, true, 128 * 1024},
    {"an invalid header is passed over",
     {0xFF, 0xFB, 0xF0, 0x00, 0xFF, 0xFB, 0x9C, 0x00, 0xFF, 0xFD, 0x90, 0x00}, 12, true, 160 * 1024},
    {"the first valid header counts", {0xFF, 0xFB, 0x10, 0x00, 0xFF, 0xFB, 0xE0, 0x00}, 8, true, 32 * 1024},
    {"a header in the last four bytes", {0x01, 0x02, 0xFF, 0xFB, 0x90, 0x64}, 6, true, 128 * 1024},
    {"a header cut by the end", {0x01, 0x02, 0xFF, 0xFB, 0x90}, 5, false, 0},
    {"a header past the scanned length", {0x01, 0xFF, 0xFB, 0x90, 0x64}, 4, false, 0},
    {"no bytes", {}, 0, false, 0},
    {"a negative length", {0xFF, 0xFB, 0x90, 0x64}, -5, false, 0},
};

TEST(MpegAudioSnifferTest, TheScanFindsTheFirstWholeValidHeaderInsideTheLength)
{
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.what);
        MpegAudioSniffer sniffer;
        // Protects the test from its own table: a length beyond the data would let the scan read
        // past the array.
        ASSERT_LE(c.length, static_cast<int64_t>(c.data.size()));
        sniffer.Analyse(c.data.data(), c.length);
        EXPECT_EQ(sniffer.Found(), c.found);
        EXPECT_EQ(sniffer.GetBitRate(), c.bitsPerSecond);
    }
}

TEST(MpegAudioSnifferTest, ANewAnalysisForgetsTheLastOne)
{
    const Bytes header{0xFF, 0xFB, 0x90, 0x64};
    const Bytes none{0x00, 0x01, 0x02, 0x03};
    MpegAudioSniffer sniffer;
    sniffer.Analyse(header.data(), 4);
    ASSERT_TRUE(sniffer.Found());
    // The same object is used again, so the result and rate of the first scan must be cleared even
    // though this one finds nothing.
    sniffer.Analyse(none.data(), 4);
    EXPECT_FALSE(sniffer.Found());
    EXPECT_EQ(sniffer.GetBitRate(), 0);
    // A null pointer with a positive length must be turned away before a byte is read.
    sniffer.Analyse(nullptr, 100);
    EXPECT_FALSE(sniffer.Found());
}

TEST(MpegAudioSnifferTest, TheRateTableAnswersNothingOutsideItsRowsAndColumns)
{
    // The reserved layer of MPEG-2 (row 0) and the two unrated indexes.
    EXPECT_EQ(MpegAudioSniffer::BitRateOf(0xFFF19000u), 0);
    EXPECT_EQ(MpegAudioSniffer::BitRateOf(0xFFFB0000u), 0);
    EXPECT_EQ(MpegAudioSniffer::BitRateOf(0xFFFBF000u), 0);
    // The same four bytes as the first row of the header table, so the lookup and a full scan have
    // to agree on 128 * 1024.
    EXPECT_EQ(MpegAudioSniffer::BitRateOf(0xFFFB9064u), 131072);
}

} // namespace
