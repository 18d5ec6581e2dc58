#include "Core/TransM/QVFileParser.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/TransM/IdTableParser.h"
#include "Core/TransM/InlineIdParser.h"
#include "Core/TransM/RecordPayload.h"
#include "IO/DataInputStream.h"

namespace {
constexpr char16_t kQVFileParserSource[] = u"Core\\TransM\\QVFileParser";
constexpr uint32_t kHeaderValueBytes = 4;

struct RecordHeader {
    uint16_t tag;
    uint32_t length;
};

RecordHeader ReadRecordHeader(DataInputStream& stream)
{
    const uint16_t tag = ReadU16Payload(stream);
    const uint32_t length = ReadUnsignedPayload(stream);
    return {tag, length};
}
} // namespace

void QVFileParser::ReadHeader(DataInputStream& stream)
{
    const RecordHeader signature = ReadRecordHeader(stream);
    if (signature.tag != kTagSignature)
        ThrowQVException(kQVFileParserSource, 93, kErrorFileHeader);
    recordCount_ = 1;
    if (signature.length % 2 != 0 || signature.length > kMaxSignatureBytes)
        ThrowQVException(kQVFileParserSource, 98, kErrorFileHeader);
    if (!ReadTextPayload(stream, signature.length).EqualsText(kFileSignature))
        ThrowQVException(kQVFileParserSource, 98, kErrorFileHeader);
    recordCount_ = 2;

    ExpectTag(stream, kTagFlags, 105);
    recordCount_ = 3;
    flags_ = ReadUnsignedPayload(stream);

    ExpectTag(stream, kTagIdEncoding, 115);
    recordCount_ = 4;
    idEncoding_ = ReadUnsignedPayload(stream);

    ExpectTag(stream, kTagVersion, 125);
    recordCount_ = 5;
    version_ = ReadUnsignedPayload(stream);
    if (version_ > kCurrentFileVersion)
        ThrowQVException(kQVFileParserSource, 130, kErrorFileVersion);
    olderVersion_ = version_ < kCurrentFileVersion;

    if (flags_ & kFlagHasRecordTotal) {
        ExpectTag(stream, kTagRecordTotal, 141);
        totalRecords_ = ReadUnsignedPayload(stream);
        recordCount_ = 6;
    }
}

// Each header value record holds exactly one u32.
void QVFileParser::ExpectTag(DataInputStream& stream, uint16_t tag, int32_t line)
{
    const RecordHeader header = ReadRecordHeader(stream);
    if (header.tag != tag || header.length != kHeaderValueBytes)
        ThrowQVException(kQVFileParserSource, line, kErrorFileHeader);
}

void QVFileParser::Parse(DataInputStream& stream, IParseSink& sink)
{
    std::unique_ptr<QVBasicParser> body;
    if (idEncoding_ == kIdEncodingTable)
        body = std::make_unique<IdTableParser>(&stream, &sink, version_, recordCount_, totalRecords_);
    else
        body = std::make_unique<InlineIdParser>(&stream, &sink, version_, recordCount_, totalRecords_);
    body->Parse();
    body.reset();
    sink.Finish();
}
