/*
 * Feeds files built in memory to the parser and checks what comes out: header fields, the sequence
 * of sink events, the decoded values, or the error raised. The Parse helper runs both stages on
 * one stream, the header first, since the body starts where the header ends and its values depend
 * on the version and id encoding. RecordingSink flattens the callbacks into text lines, so that a
 * whole parse compares as one list. Refused files are told apart by error code and by the source
 * named in the exception, which shows the stage that failed.
 */
#include "Common/Code/QVLog.h"
#include "Common/Code/Utf8.h"
#include "Core/TransM/IParseSink.h"
#include "Core/TransM/PresentationFileFormat.h"
#include "Core/TransM/QVFileParser.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "tests/support/PresentationFileBuilder.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Header faults are expected under the first source and body faults under the second, so a file
// refused by the wrong stage fails its test even when the code matches.
constexpr char16_t kHeaderSource[] = u"Core\\TransM\\QVFileParser";
constexpr char16_t kBodySource[] = u"Core\\TransM\\QVBasicParser";
using Ids = PresentationFileBuilder::Ids;

// Writes each event as one line of text.
class RecordingSink : public IParseSink {
public:
    void OnProgress(uint32_t count, uint32_t total) override
    {
        progress.push_back({count, total});
    }
    void StartElement(uint16_t tag, uint32_t childCount) override
    {
        events.push_back("start " + std::to_string(tag) + " " + std::to_string(childCount));
    }
    void EndElement(uint16_t tag) override { events.push_back("end " + std::to_string(tag)); }
    // The sink owns the value only until this call ends, so a copy is kept for the tests. The
    // values list holds attributes alone, in file order: an index into it does not count element
    // events.
    void Attribute(uint16_t tag, std::unique_ptr<DataValueRef> value) override
    {
        values.push_back(*value);
        events.push_back("attr " + std::to_string(tag) + " kind " + std::to_string(value->GetKind()));
    }
    void Finish() override { events.push_back("finish"); }

    std::vector<std::string> events;
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    std::vector<DataValueRef> values;
};

// Parser and sink stay together after the parse, so tests can ask for header fields, and can see
// the events delivered before a raise.
struct ParseResult {
    QVFileParser parser;
    RecordingSink sink;
};

// Both stages read the same stream, and the order is fixed: ReadHeader leaves it at the first body
// record. Exceptions pass through to the caller, with the sink keeping what it had received.
void Parse(const std::vector<uint8_t>& bytes, ParseResult& result)
{
    BufferedMemoryReader memory;
    memory.SetBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    DataInputStream stream(&memory);
    result.parser.ReadHeader(stream);
    result.parser.Parse(stream, result.sink);
}

// A document holding the given records.
std::vector<uint8_t> DocumentWith(Ids ids, uint32_t version, void (*fill)(PresentationFileBuilder&))
{
    // The document announces no children, since most callers add plain values. The fill parameter
    // is a plain function pointer, so only lambdas without captures can be passed.
    PresentationFileBuilder file(ids, version);
    file.Header().Begin(fixture::kDocument, 0);
    fill(file);
    file.End();
    return file.Bytes();
}

TEST(QVFileParser, HeaderFields)
{
    PresentationFileBuilder file(Ids::Inline, 3);
    // The announced total is kept as read and not held against the file: it stays 42 although only
    // 6 records are counted.
    file.HeaderWithTotal(42).Begin(fixture::kDocument, 0).End();
    ParseResult result;
    Parse(file.Bytes(), result);
    EXPECT_EQ(result.parser.GetIdEncoding(), 1u);
    EXPECT_EQ(result.parser.GetVersion(), 3u);
    EXPECT_TRUE(result.parser.IsOlderVersion());
    // Flag value 2 says that a total record follows. HeaderErrors has the opposite case, where the
    // flag is set and the record is absent.
    EXPECT_EQ(result.parser.GetFlags(), 2u);
    EXPECT_EQ(result.parser.GetTotalRecords(), 42u);
    EXPECT_EQ(result.parser.GetRecordCount(), 6u);
    EXPECT_EQ(result.sink.events, (std::vector<std::string>{"start 2501 0", "end 2501", "finish"}));
}

TEST(QVFileParser, HeaderErrors)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        HRESULT code;
    };
    // Varies the signature, the tag in second place and the version, and keeps the rest valid, so
    // each case built with it has a single fault.
    auto header = [](const std::u16string& signature, uint16_t secondTag, uint32_t version) {
        PresentationFileBuilder file;
        file.Text(3011, signature).U32(secondTag, 0).U32(3012, 2).U32(3013, version);
        file.Begin(fixture::kDocument, 0).End();
        return file.Bytes();
    };
    PresentationFileBuilder wrongLength;
    // The signature is right, so the parser gets as far as the flags record, whose 2 bytes cannot
    // hold the 4-byte value.
    wrongLength.Text(3011, u"TUVIK").RecordWithLength(3014, 2, {0, 0}).U32(3012, 2).U32(3013, 4);
    PresentationFileBuilder hugeSignature;
    // Only two bytes follow the claimed length. The expected error is the header error and not the
    // stream's, so the length itself has to be refused before that much data is read.
    hugeSignature.RecordWithLength(3011, 0xFFFFFFF0u, {'T', 0});
    PresentationFileBuilder missingTotal;
    // Flag value 2 promises a total, but tag 3012 stands in its place.
    missingTotal.Text(3011, u"TUVIK").U32(3014, 2).U32(3012, 2).U32(3013, 4).Begin(fixture::kDocument, 0).End();
    PresentationFileBuilder firstNotSignature;
    firstNotSignature.U32(3014, 0);

    // The signature is compared whole and by case: an extra letter after the right five is refused
    // too. Only an unsupported version has a code of its own.
    const Case cases[] = {
        {"lower-case signature", header(u"tuvik", 3014, 4), kErrorFileHeader},
        {"other signature", header(u"TUVIKS", 3014, 4), kErrorFileHeader},
        {"flags tag wrong", header(u"TUVIK", 3012, 4), kErrorFileHeader},
        {"version 5", header(u"TUVIK", 3014, 5), kErrorFileVersion},
        {"header value of 2 bytes", wrongLength.Bytes(), kErrorFileHeader},
        {"signature length beyond reason", hugeSignature.Bytes(), kErrorFileHeader},
        {"flag announces a missing total", missingTotal.Bytes(), kErrorFileHeader},
        {"no signature first", firstNotSignature.Bytes(), kErrorFileHeader},
    };
    for (const Case& c : cases) {
        ParseResult result;
        EXPECT_TRUE(RaisesQVException([&] { Parse(c.bytes, result); }, c.code, kHeaderSource)) << c.name;
    }
}

TEST(QVFileParser, SignatureEndsAtFirstNulAndOldVersionsAreRead)
{
    for (const uint32_t version : {0u, 1u, 2u, 3u, 4u}) {
        PresentationFileBuilder file(Ids::Table, version);
        // The explicit length of 6 keeps the NUL in the string; without it the constructor would
        // stop there and the case would test nothing. The header is written by hand for this, so
        // the version must be given again in its last record.
        file.Text(3011, std::u16string(u"TUVIK\0", 6)).U32(3014, 0).U32(3012, 2).U32(3013, version);
        file.Begin(fixture::kDocument, 0).End();
        ParseResult result;
        EXPECT_NO_THROW(Parse(file.Bytes(), result)) << version;
        EXPECT_EQ(result.parser.IsOlderVersion(), version < 4);
    }
}

// The tag decides the type, not the size of the data: 5002 and 5001 both carry three floats, yet
// one is read as a rotation and the other as a vector.
TEST(QVFileParser, ValuesOfEveryKind)
{
    const auto bytes = DocumentWith(Ids::Inline, 4, [](PresentationFileBuilder& file) {
        file.Color(6505, 0.25f, 0.5f, 0.75f, 1.0f)
            .Vector(5002, 0.1f, 0.2f, 0.3f)
            .Vector(5001, 1, 2, 3)
            .Float(4504, 2.5f)
            .Long(4508, -7)
            .Bool(4501, true)
            .U16(4503, 0x0001)
            .Text(4500, u"name\u00e9")
            .Text(6006, std::u16string(u"ab\0cd", 5))
            .Blob(3500, {1, 2, 3})
            .U16(3004, u'1');
    });
    ParseResult result;
    Parse(bytes, result);
    const auto& v = result.sink.values;
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[0].AsColor(), Color(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FLOAT_EQ(v[1].AsRotation().Y(), 0.2f);
    EXPECT_EQ(v[2].AsVector(), Vector3(1, 2, 3));
    EXPECT_EQ(v[3].AsFloat(), 2.5f);
    EXPECT_EQ(v[4].AsLong(), -7);
    EXPECT_TRUE(v[5].AsBool());
    EXPECT_FALSE(v[6].AsBool()) << "only 0xFFFF is true";
    EXPECT_EQ(v[7].AsString(), WideString(u"name\u00e9"));
    // Five characters are stored, but the string ends at the NUL in third place, so "cd" is
    // dropped.
    EXPECT_EQ(v[8].AsString(), WideString(u"ab"));
    // The temporary vector lives to the end of the statement, which is long enough for the block
    // built on its data to be compared.
    EXPECT_EQ(v[9].AsBlock(), ByteBlock(std::vector<uint8_t>{1, 2, 3}.data(), 3));
    EXPECT_NE(v[9].AsBlock().GetCompanion(), nullptr);
    // The record holds the character '1', code 49, and the value is the digit's number, 1.
    EXPECT_EQ(v[10].AsShort(), 1);
}

// Version 1 stores these times as whole numbers that must be converted. Taking the bytes of 1500
// as a float's bit pattern would give a value close to zero instead of 1500.0.
TEST(QVFileParser, AnimationTimesOfVersionOneAreIntegers)
{
    const auto bytes = DocumentWith(Ids::Table, 1, [](PresentationFileBuilder& file) {
        file.U32(5500, 1500).U32(5501, 3000);
    });
    ParseResult result;
    Parse(bytes, result);
    ASSERT_EQ(result.sink.values.size(), 2u);
    EXPECT_EQ(result.sink.values[0].AsFloat(), 1500.0f);
    EXPECT_EQ(result.sink.values[1].AsFloat(), 3000.0f);
}

// An index stands for an id within one load: 7 gives the same id under two different tags, and 8
// gives another. Index 1 is reserved for the null id and 2 for the id with all bits set.
TEST(QVFileParser, IdTableIndexes)
{
    const auto bytes = DocumentWith(Ids::Table, 4, [](PresentationFileBuilder& file) {
        file.IdIndex(3009, 7).IdIndex(3001, 7).IdIndex(3003, 1).IdIndex(3005, 2).IdIndex(3024, 8);
    });
    // Each result has its own parser, so the same bytes are loaded twice independently.
    ParseResult first, second;
    Parse(bytes, first);
    Parse(bytes, second);
    const auto& v = first.sink.values;
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[0].AsGuid(), v[1].AsGuid());
    EXPECT_TRUE(v[2].AsGuid().IsNull());
    EXPECT_EQ(v[3].AsGuid(), Guid(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_NE(v[0].AsGuid(), v[4].AsGuid());
    EXPECT_NE(v[0].AsGuid(), second.sink.values[0].AsGuid()) << "each load makes new ids";
}

TEST(QVFileParser, InlineIdsKeepTheirBytes)
{
    // Every byte is different, so any swap of bytes or words on the way would show in the
    // comparison.
    const Guid id(0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u);
    // Built in place because the lambda captures the id, which the function pointer taken by
    // DocumentWith does not allow.
    const auto bytes = [&] {
        PresentationFileBuilder file(Ids::Inline);
        file.Header().Begin(fixture::kDocument, 0).Id(3009, id).End();
        return file.Bytes();
    }();
    ParseResult result;
    Parse(bytes, result);
    ASSERT_EQ(result.sink.values.size(), 1u);
    EXPECT_EQ(result.sink.values[0].AsGuid(), id);
}

TEST(QVFileParser, OlderInlineFilesCountIdsAsFourBytes)
{
    // The parent's length counts the id record as 6 + 4 bytes; 16 follow.
    const Guid id(1, 2, 3, 4);
    for (const uint32_t idLength : {4u, 16u}) {
        PresentationFileBuilder file(Ids::Inline, 3);
        file.Header().Begin(fixture::kDocument, 1).Begin(fixture::kObject, 0);
        // The record's own length says 4 or 16, but 16 bytes of id follow in both rounds and all
        // have to be read.
        file.RecordWithLength(3009, idLength, {}).Raw({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0});
        // The object counts 4 bytes of child count and 10 for the id record, 14 in all. The
        // document counts its own 4, the object's 6-byte record header and those 14, which makes
        // 24. Both are 12 short of the bytes present.
        file.EndWithLength(4 + 10).EndWithLength(4 + 6 + 4 + 10);
        ParseResult result;
        Parse(file.Bytes(), result);
        ASSERT_EQ(result.sink.values.size(), 1u);
        EXPECT_EQ(result.sink.values[0].AsGuid(), id);
        // Reaching the finish shows that both elements were closed correctly, although their
        // lengths leave out 12 bytes of the id.
        EXPECT_EQ(result.sink.events.back(), "finish");
    }
}

TEST(QVFileParser, OlderLibraryItemOfLength24IsRead)
{
    PresentationFileBuilder file(Ids::Table, 3);
    file.Header().Begin(fixture::kDocument, 1).Begin(fixture::kLibraryItem, 0);
    // Six zero bytes stand behind the two values. They must neither produce an event nor disturb
    // the end of the item and the document.
    file.Long(3006, 0x1000400).IdIndex(3009, 3).Raw({0, 0, 0, 0, 0, 0});
    file.EndWithLength(24).End();
    ParseResult result;
    Parse(file.Bytes(), result);
    EXPECT_EQ(result.sink.events,
              (std::vector<std::string>{"start 2501 1", "start 2511 0", "attr 3006 kind 7", "attr 3009 kind 8",
                                        "end 2511", "end 2501", "finish"}));
}

TEST(QVFileParser, ZeroLengthAndUnknownRecordsAndProgress)
{
    std::vector<std::u16string> logged;
    // The factory and the log it makes write into the local vector above, so both have to be gone
    // before this test returns.
    SetQVLog2Factory([&logged] {
        struct Capture : QVLog2 {
            std::vector<std::u16string>* lines;
            HRESULT WriteText(int32_t, const char16_t*) override { return S_OK; }
            HRESULT WriteRecord(const QVLogRecord* record) override
            {
                // The line is recorded with its arguments filled in, so the tag and length of a
                // skipped record can be checked as text.
                lines->push_back(std::u16string(FormatLogText(record->message, *record->arguments).View()));
                return S_OK;
            }
        };
        auto capture = std::make_shared<Capture>();
        capture->lines = &logged;
        return capture;
    });
    // Called after the factory is set, so that the interface comes from it. The teardown runs the
    // other way round: release first, then empty the factory.
    CreateQVLog2Interface();

    // The first two records have no content and are passed over without an event, even the object.
    // The next three carry tags that give no event; their lengths carry the parser past them, and
    // the final long shows that it landed on the right byte.
    const auto bytes = DocumentWith(Ids::Table, 4, [](PresentationFileBuilder& file) {
        file.RecordWithLength(fixture::kObject, 0, {})
            .RecordWithLength(4500, 0, {})
            .Record(7777, std::vector<uint8_t>(1000, 0xAB))
            .Record(9009, {0, 0})
            .Record(2999, {1, 2, 3, 4})
            .Long(4508, 3);
    });
    ParseResult result;
    Parse(bytes, result);
    ReleaseQVLog2Interface();
    SetQVLog2Factory({});

    EXPECT_EQ(result.sink.events,
              (std::vector<std::string>{"start 2501 0", "attr 4508 kind 7", "end 2501", "finish"}));
    // Header count 5, then one per non-empty body record, then once more at the end.
    const std::vector<std::pair<uint32_t, uint32_t>> progress{{6, 0}, {7, 0}, {8, 0}, {9, 0}, {9, 0}};
    EXPECT_EQ(result.sink.progress, progress);
    // Tag 9009 is skipped as well but is missing here: it is passed over without a log line.
    EXPECT_EQ(logged, (std::vector<std::u16string>{u"Unknown tag 7777 with length 1000 \n",
                                                   u"Unknown tag 2999 with length 4 \n"}));
}

TEST(QVFileParser, NestingAndTrailingBytes)
{
    PresentationFileBuilder file;
    file.Header().Begin(fixture::kDocument, 2);
    file.Begin(fixture::kComponentSection, 1).Begin(fixture::kComponentTree, 0).End().End();
    // A property element is begun without a child count, and its start event reports 0.
    file.BeginProperty().Text(4001, u"n").Text(4002, u"v").End();
    file.End();
    // These five bytes are fewer than the 6 of a record header. Reading on after the document's
    // end would run out of data, so the finish event shows that parsing stops there.
    file.Raw({0xDE, 0xAD, 0xBE, 0xEF, 0x01});
    ParseResult result;
    Parse(file.Bytes(), result);
    EXPECT_EQ(result.sink.events,
              (std::vector<std::string>{"start 2501 2", "start 2502 1", "start 2503 0", "end 2503", "end 2502",
                                        "start 4000 0", "attr 4001 kind 2", "attr 4002 kind 2", "end 4000",
                                        "end 2501", "finish"}));
}

// Each broken file fails cleanly: a structure error, a stream error for data
// that ends early, never a crash or an allocation of what a length claims.
TEST(QVFileParser, MalformedFiles)
{
    // Structure is a length or nesting that contradicts the file's own form, FirstRecord a body
    // that does not open with an acceptable element, and Stream data that runs out.
    enum class Fails { Structure, FirstRecord, Stream };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Fails fails;
    };
    auto body = [](void (*fill)(PresentationFileBuilder&)) { return DocumentWith(Ids::Table, 4, fill); };
    // Builds elements nested to the given depth around one text. With properties set, the
    // outermost stays an object, because a property as first body record would fail for another
    // reason before the depth mattered.
    auto deep = [](uint32_t depth, bool properties) {
        PresentationFileBuilder file;
        file.Header();
        for (uint32_t i = 0; i < depth; ++i)
            properties && i > 0 ? file.BeginProperty() : file.Begin(fixture::kObject, 1);
        // A zero-length element does not exist: give the innermost one content.
        file.Text(4001, u"x");
        for (uint32_t i = 0; i < depth; ++i)
            file.End();
        return file.Bytes();
    };
    PresentationFileBuilder complete;
    // The text is the last record, so cutting 16 bytes off the end lands in its record header and
    // cutting 3 lands in its characters.
    complete.Header().Begin(fixture::kDocument, 1).Begin(fixture::kObject, 0).Text(4500, u"abcdef").End().End();
    PresentationFileBuilder propertyFirst;
    propertyFirst.Header().BeginProperty().End();
    PresentationFileBuilder hugeDocument;
    // No parent bounds the document's length, so this claim is not a structure error: the parser
    // reads on until the data ends. The same kind of claim inside a document is refused against
    // the parent.
    hugeDocument.Header().RecordWithLength(fixture::kDocument, 0xFFFFFFFFu, {0, 0, 0, 0});
    PresentationFileBuilder valueFirst;
    valueFirst.Header().Long(3006, 1);
    PresentationFileBuilder documentWithoutCount;
    // Two bytes cannot hold the 4-byte child count that an element starts with.
    documentWithoutCount.Header().RecordWithLength(fixture::kDocument, 2, {0, 0});

    const Case cases[] = {
        {"truncated in a record header", complete.Truncated(complete.Bytes().size() - 16), Fails::Stream},
        {"truncated in a string", complete.Truncated(complete.Bytes().size() - 3), Fails::Stream},
        {"truncated in the header", complete.Truncated(20), Fails::Stream},
        {"document claims 4 GB", hugeDocument.Bytes(), Fails::Stream},
        {"first body record is a property element", propertyFirst.Bytes(), Fails::FirstRecord},
        {"first body record is a value", valueFirst.Bytes(), Fails::FirstRecord},
        {"element too short for its child count", documentWithoutCount.Bytes(), Fails::Structure},
        {"long of 2 bytes", body([](PresentationFileBuilder& f) { f.RecordWithLength(4508, 2, {1, 0}); }),
         Fails::Structure},
        {"float of 8 bytes", body([](PresentationFileBuilder& f) { f.Record(4504, std::vector<uint8_t>(8, 0)); }),
         Fails::Structure},
        {"colour of 12 bytes",
         body([](PresentationFileBuilder& f) { f.Record(6505, std::vector<uint8_t>(12, 0)); }), Fails::Structure},
        {"boolean of 4 bytes", body([](PresentationFileBuilder& f) { f.Record(4501, {0xFF, 0xFF, 0, 0}); }),
         Fails::Structure},
        {"id table index of 16 bytes",
         body([](PresentationFileBuilder& f) { f.Record(3009, std::vector<uint8_t>(16, 0)); }), Fails::Structure},
        {"string of odd length", body([](PresentationFileBuilder& f) { f.Record(4500, {'a', 0, 'b'}); }),
         Fails::Structure},
        {"value longer than its parent",
         body([](PresentationFileBuilder& f) { f.RecordWithLength(4500, 1000, {'a', 0}); }), Fails::Structure},
        {"blob claiming 2 GB", body([](PresentationFileBuilder& f) { f.RecordWithLength(3500, 0x7FFFFFFF, {1}); }),
         Fails::Structure},
        {"unknown tag longer than its parent",
         body([](PresentationFileBuilder& f) { f.RecordWithLength(7777, 0x10000000, {}); }), Fails::Structure},
        {"child longer than its parent", body([](PresentationFileBuilder& f) {
             // The object really holds 14 bytes, 4 of child count and 10 for the long, but claims
             // 400 and so reaches past the end of the document.
             f.Begin(fixture::kObject, 0).Long(3006, 1).EndWithLength(400);
         }),
         Fails::Structure},
        {"record header cut by the parent's end", body([](PresentationFileBuilder& f) { f.Raw({0x01, 0x02, 0x03}); }),
         Fails::Structure},
        {"nesting beyond the cap", deep(kMaxElementDepth + 1, false), Fails::Structure},
        {"property nesting beyond the cap", deep(kMaxElementDepth + 1, true), Fails::Structure},
    };
    for (const Case& c : cases) {
        // A new parser and sink for each case, so no events or state from the file before can
        // affect the check.
        ParseResult result;
        switch (c.fails) {
        case Fails::Structure:
            EXPECT_TRUE(RaisesQVException([&] { Parse(c.bytes, result); }, kErrorDocumentStructure, kBodySource))
                << c.name;
            break;
        case Fails::FirstRecord:
            EXPECT_TRUE(RaisesQVException([&] { Parse(c.bytes, result); }, E_FAIL, kBodySource)) << c.name;
            break;
        case Fails::Stream: EXPECT_THROW(Parse(c.bytes, result), CIOException) << c.name; break;
        }
        // Events may already have been delivered before the fault, so the list need not be empty.
        // What a sink can rely on is that a broken file is never reported as finished.
        EXPECT_TRUE(result.sink.events.empty() || result.sink.events.back() != "finish") << c.name;
    }
}

TEST(QVFileParser, NestingUpToTheCapIsRead)
{
    PresentationFileBuilder file;
    file.Header();
    // Together with the cases at one level more, this pins the limit exactly: kMaxElementDepth
    // itself is accepted. The innermost object announces a child it does not have, which the
    // parser lets pass.
    for (uint32_t i = 0; i < kMaxElementDepth; ++i)
        file.Begin(fixture::kObject, 1);
    for (uint32_t i = 0; i < kMaxElementDepth; ++i)
        file.End();
    ParseResult result;
    Parse(file.Bytes(), result);
    // One start and one end for each level, plus the finish: a depth of 3 would give 7 events.
    EXPECT_EQ(result.sink.events.size(), 2 * kMaxElementDepth + 1);
}
} // namespace
