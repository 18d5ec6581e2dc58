/*
 * Checks the exact bytes that the writer and the canonical form walker produce. The writer tests
 * call QXWriter directly through WriterBytes, which collects its output in memory, and compare it
 * with byte lists built by Record. The walker tests build a small CFBase tree and send it through
 * WritePresentationBytes, so they also cover the file header and the tag lookup. Each expected
 * record has the same shape: a 16-bit tag, a 32-bit payload length and the payload, low byte
 * first. Failures are checked by code and by the source name carried in the exception.
 */
#include "Core/TransM/CanonicalFormWalker.h"
#include "Core/TransM/CFBase.h"
#include "Core/TransM/QXInlineIdWriter.h"
#include "Core/TransM/TagConverter.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"
#include "tests/support/PresentationFiles.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr char16_t kSource[] = u"Core\\TransM\\QXWriter";

// The writer gets pointers to both streams, so it is declared after them: members are destroyed in
// reverse order, and the writer goes while the streams still exist.
class WriterBytes {
public:
    explicit WriterBytes(bool inlineIds = false)
    {
        if (inlineIds)
            writer = std::make_unique<QXInlineIdWriter>(&sink, &output, u"TUVIK");
        else
            writer = std::make_unique<QXWriter>(&sink, &output, u"TUVIK");
    }
    // Copies what has reached the sink so far, so a test can compare it without holding on to the
    // sink's buffer.
    std::vector<uint8_t> Bytes()
    {
        const unsigned char* data = nullptr;
        uint32_t size = 0;
        sink.GetBuffer(&data, &size);
        return std::vector<uint8_t>(data, data + size);
    }

    MemoryBlockStream sink;
    DataOutputStream output;
    std::unique_ptr<QXWriter> writer;
};

// Builds one record by hand, independently of the writer. Tag 2505 (0x09C9) with an empty payload
// gives C9 09 00 00 00 00: the length counts the payload only, not the six bytes before it.
std::vector<uint8_t> Record(uint16_t tag, std::vector<uint8_t> payload)
{
    const auto length = static_cast<uint32_t>(payload.size());
    std::vector<uint8_t> bytes{static_cast<uint8_t>(tag), static_cast<uint8_t>(tag >> 8)};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

TEST(QXWriter, EmptyDocumentFile)
{
    CFBase root(kDocument);
    const std::vector<uint8_t> expected{
        0xC3, 0x0B, 0x0A, 0x00, 0x00, 0x00, 0x54, 0x00, 0x55, 0x00, 0x56, 0x00, 0x49, 0x00, 0x4B, 0x00,
        0xC6, 0x0B, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC4, 0x0B, 0x04, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0xC5, 0x0B, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
        // The document: tag 2501, length 4, child count 0.
        0xC5, 0x09, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(WritePresentationBytes(root, kIdEncodingTable), expected);
    std::vector<uint8_t> project = expected;
    // Byte 32 is the low byte of the third header record's value: the first record takes 16 bytes,
    // the second 10, and the third has 6 bytes of tag and length. It is 2 with an id table and 1
    // with inline ids, and nothing else in this file depends on the encoding.
    project[32] = 0x01;
    EXPECT_EQ(WritePresentationBytes(root, kIdEncodingInline), project);
}

// The null id is written as index 1 and the all-ones id as 2, wherever they appear. Other ids are
// numbered from 3 at first use, so a gets 3, b gets 4, and the second use of a gives 3 again.
TEST(QXWriter, IdTableIndexesInFirstUseOrder)
{
    WriterBytes out;
    const Guid a(1, 2, 3, 4), b(5, 6, 7, 8);
    out.writer->WriteId(3009, a);
    out.writer->WriteId(3001, b);
    out.writer->WriteId(3003, a);
    out.writer->WriteId(3005, Guid());
    out.writer->WriteId(3024, Guid(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu));
    std::vector<uint8_t> expected;
    for (const auto& [tag, index] : std::vector<std::pair<uint16_t, uint8_t>>{
             {3009, 3}, {3001, 4}, {3003, 3}, {3005, 1}, {3024, 2}}) {
        const auto record = Record(tag, {index, 0, 0, 0});
        expected.insert(expected.end(), record.begin(), record.end());
    }
    EXPECT_EQ(out.Bytes(), expected);
}

TEST(QXWriter, InlineIdsAreSixteenBytes)
{
    WriterBytes out(true);
    // Each 32-bit part is written low byte first, so 0x04030201 becomes 1, 2, 3, 4 and the whole
    // id reads as 1 to 16.
    out.writer->WriteId(3009, Guid(0x04030201u, 0x08070605u, 0x0C0B0A09u, 0x100F0E0Du));
    EXPECT_EQ(out.Bytes(), Record(3009, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST(QXWriter, ValueRecords)
{
    WriterBytes out;
    // Text is UTF-16 without a terminator, so five characters make ten bytes. True is the 16-bit
    // value FF FF, not 1, and an empty record is still six bytes long.
    out.writer->WriteString(4500, u"abcde");
    out.writer->WriteBool(4501, true);
    out.writer->WriteBool(4503, false);
    out.writer->WriteLong(4508, -2);
    out.writer->WriteEmpty(3500);
    std::vector<uint8_t> expected;
    for (const auto& record : {Record(4500, {'a', 0, 'b', 0, 'c', 0, 'd', 0, 'e', 0}), Record(4501, {0xFF, 0xFF}),
                               Record(4503, {0, 0}), Record(4508, {0xFE, 0xFF, 0xFF, 0xFF}), Record(3500, {})})
        expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(out.Bytes(), expected);
}

TEST(QXWriter, KindsWithoutARecordFail)
{
    WriterBytes out;
    DataValueRef shortValue;
    shortValue.SetShort(1);
    DataValueRef list;
    list.SetList(QVList());
    DataValueRef shared;
    shared.SetSharedVector(QVSharedPtr<Vector3>(new Vector3(1, 2, 3)));
    DataValueRef empty;
    // The tag stays the same, so only the kind of value can cause the failure. The sink must stay
    // empty: the writer has to refuse before it puts out a tag or a length.
    for (const DataValueRef* value : {&shortValue, &list, &shared, &empty})
        EXPECT_TRUE(RaisesQVException([&] { out.writer->WriteValue(3004, *value); }, E_FAIL, kSource));
    EXPECT_TRUE(out.Bytes().empty());
}

TEST(QXWriter, NestingIsCapped)
{
    WriterBytes out;
    // Exactly kMaxElementDepth open elements are accepted; the next one fails. Closing an element
    // when none is open fails too, which needs a fresh writer because this one still has open
    // elements.
    for (uint32_t i = 0; i < kMaxElementDepth; ++i)
        out.writer->BeginElementWithCount(2505, 1);
    EXPECT_TRUE(RaisesQVException([&] { out.writer->BeginElement(2505); }, E_FAIL, kSource));
    EXPECT_TRUE(RaisesQVException(
        [] {
            WriterBytes fresh;
            fresh.writer->EndElement();
        },
        E_FAIL, kSource));
}

TEST(CanonicalFormWalker, ParametersBecomePropertyElementsInNameOrder)
{
    CFBase root(kObject);
    CBVSParam speed;
    speed.SetType(5);
    speed.GetValue().SetFloat(2.5f);
    CBVSParam label;
    label.SetType(2);
    label.GetValue().SetString(u"hi");
    CBVSParam flag;
    flag.SetType(6);
    flag.GetValue().SetBool(true);
    root.SetParameter(u"speed", speed);
    root.SetParameter(u"label", label);
    root.SetParameter(u"flag", flag);

    const std::vector<uint8_t> bytes = WritePresentationBytes(root, kIdEncodingTable);
    // The header records take 46 bytes; the root object's record starts right after them.
    const std::vector<uint8_t> body(bytes.begin() + 46, bytes.end());
    std::vector<uint8_t> expected = Record(2505, {});
    // This is the child count. It stays 0 although three properties follow, because properties are
    // not counted as children.
    expected.insert(expected.end(), {0, 0, 0, 0});
    auto property = [&expected](std::u16string name, std::u16string value) {
        std::vector<uint8_t> payload;
        for (const auto& [tag, text] : {std::pair{4001, name}, std::pair{4002, value}}) {
            std::vector<uint8_t> chars;
            for (const char16_t c : text)
                chars.insert(chars.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8)});
            const auto record = Record(static_cast<uint16_t>(tag), chars);
            payload.insert(payload.end(), record.begin(), record.end());
        }
        const auto record = Record(4000, payload);
        expected.insert(expected.end(), record.begin(), record.end());
    };
    // Values are written as text: true becomes -1 and the float gets six decimals. The parameters
    // were set as speed, label, flag but come out sorted by name.
    property(u"flag", u"-1");
    property(u"label", u"hi");
    property(u"speed", u"2.500000");
    // The element's length covers the child count and all properties, so it is filled in last: 4 +
    // 30 + 32 + 44 = 110, which is the full size of 116 less the six bytes of tag and length.
    const uint32_t length = static_cast<uint32_t>(expected.size() - 6);
    for (int i = 0; i < 4; ++i)
        expected[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    EXPECT_EQ(body, expected);
}

TEST(CanonicalFormWalker, AttributeWithoutTagFails)
{
    CFBase root(kObject);
    DataValueRef value;
    value.SetLong(1);
    root.SetAttribute(106, value);
    // The exception names the converter, not the writer: the walk fails when it looks up the tag
    // for attribute 106.
    EXPECT_TRUE(RaisesQVException([&] { WritePresentationBytes(root, kIdEncodingTable); }, E_FAIL,
                                  u"Core\\TransM\\TagConverter"));
}
} // namespace
