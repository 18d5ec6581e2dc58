/*
 * Checks the fixed header at the start of a presentation file, then hands the stream to the body
 * parser that matches the file's id encoding. ReadHeader must run first on the same stream: it
 * leaves the stream at the first body record and stores the version, encoding and record counts
 * that Parse passes on. A header that breaks the expected order, sizes or version raises an error
 * whose text describes what was found.
 */
#include "Core/TransM/QVFileParser.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/TransM/IdTableParser.h"
#include "Core/TransM/InlineIdParser.h"
#include "Core/TransM/RecordPayload.h"
#include "IO/DataInputStream.h"

#include <cstdio>
#include <string>
#include <vector>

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

// Bytes as a person reads them: printable ASCII as it is, the rest as \xNN.
std::string Shown(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t value : bytes) {
        // Quotes and backslashes are escaped too, because the result is put between quotes and a
        // plain backslash would look like the start of an escape. The bytes 50 4B 03 04 become
        // PK\x03\x04.
        if (value >= 0x20 && value < 0x7F && value != '"' && value != '\\') {
            text += static_cast<char>(value);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
            text += escaped;
        }
    }
    return text;
}

// A text's characters, each as its byte when it has only one.
std::string ShownText(const WideString& text)
{
    std::vector<uint8_t> bytes;
    for (char16_t unit : text.View()) {
        // The low byte goes first. U+00E9 gives the single byte E9, shown as \xE9, while U+4E2D
        // gives 2D 4E, shown as -N.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        if (unit > 0xFF)
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return Shown(bytes);
}

[[noreturn]] void RaiseNotAPresentation(int32_t line, const std::string& found)
{
    const std::string message = "not a presentation: it begins with \"" + found + "\"";
    RaiseQVException(kQVFileParserSource, line, kErrorFileHeader, 1, WideString(message.c_str()));
}

// The six bytes a record header was read from.
std::string ShownHeader(const RecordHeader& header)
{
    // Splits the numbers back into little-endian order, so the message shows the file's opening as
    // it stands: a PDF read as tag 0x5025 appears as %PDF-1.
    return Shown({static_cast<uint8_t>(header.tag & 0xFF), static_cast<uint8_t>(header.tag >> 8),
                  static_cast<uint8_t>(header.length & 0xFF), static_cast<uint8_t>((header.length >> 8) & 0xFF),
                  static_cast<uint8_t>((header.length >> 16) & 0xFF), static_cast<uint8_t>(header.length >> 24)});
}
} // namespace

void QVFileParser::ReadHeader(DataInputStream& stream)
{
    const RecordHeader signature = ReadRecordHeader(stream);
    if (signature.tag != kTagSignature)
        RaiseNotAPresentation(93, ShownHeader(signature));
    recordCount_ = 1;
    // Checked before the text is read, so a foreign file's length field cannot ask for more than
    // 64 bytes.
    if (signature.length % 2 != 0 || signature.length > kMaxSignatureBytes)
        RaiseNotAPresentation(98, ShownHeader(signature));
    const WideString text = ReadTextPayload(stream, signature.length);
    if (!text.EqualsText(kFileSignature))
        RaiseQVException(kQVFileParserSource, 98, kErrorFileHeader, 1,
                         WideString(("not a presentation: its signature is \"" + ShownText(text) + "\"").c_str()));
    recordCount_ = 2;

    // The value records must come in exactly this sequence, although their tag numbers do not
    // ascend.
    ExpectTag(stream, kTagFlags, 105);
    recordCount_ = 3;
    flags_ = ReadUnsignedPayload(stream);

    ExpectTag(stream, kTagIdEncoding, 115);
    recordCount_ = 4;
    idEncoding_ = ReadUnsignedPayload(stream);

    ExpectTag(stream, kTagVersion, 125);
    recordCount_ = 5;
    version_ = ReadUnsignedPayload(stream);
    // Only newer files are refused. Version 5 fails, 4 is current, and 3 is accepted but marked as
    // older.
    if (version_ > kCurrentFileVersion)
        RaiseQVException(kQVFileParserSource, 130, kErrorFileVersion, 1,
                         WideString(("a newer format (version " + std::to_string(version_) + ", this player reads " +
                                     std::to_string(kCurrentFileVersion) + ")").c_str()));
    olderVersion_ = version_ < kCurrentFileVersion;

    // The total is present only when its flag bit is set: flags of 3 announce it, flags of 1 do
    // not. Without it the next record already belongs to the body, so nothing more may be read
    // here. The count ends at 5, or 6 with the total, and the body parser continues from there.
    if (flags_ & kFlagHasRecordTotal) {
        ExpectTag(stream, kTagRecordTotal, 141);
        totalRecords_ = ReadUnsignedPayload(stream);
        recordCount_ = 6;
    }
}

// Each header value record holds exactly one u32.
void QVFileParser::ExpectTag(DataInputStream& stream, uint16_t tag, int32_t line)
{
    // Consumes only the header. The caller must read the four value bytes next, and the length
    // check guarantees that this ends exactly at the following record.
    const RecordHeader header = ReadRecordHeader(stream);
    if (header.tag != tag || header.length != kHeaderValueBytes)
        RaiseQVException(kQVFileParserSource, line, kErrorFileHeader, 1,
                         WideString(("a broken header: record " + std::to_string(recordCount_ + 1) + " has tag " +
                                     std::to_string(header.tag) + " where " + std::to_string(tag) + " belongs")
                                        .c_str()));
}

void QVFileParser::Parse(DataInputStream& stream, IParseSink& sink)
{
    std::unique_ptr<QVBasicParser> body;
    // Any encoding value other than the table one selects the inline parser.
    if (idEncoding_ == kIdEncodingTable)
        body = std::make_unique<IdTableParser>(&stream, &sink, version_, recordCount_, totalRecords_);
    else
        body = std::make_unique<InlineIdParser>(&stream, &sink, version_, recordCount_, totalRecords_);
    body->Parse();
    body.reset();
    // Reached only when the body was parsed without an exception, so a failed parse never finishes
    // the sink. The body parser, which holds a pointer to the sink, is destroyed before this call.
    sink.Finish();
}
