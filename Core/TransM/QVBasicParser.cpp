/*
 * Turns the nested body records of a presentation into calls on a sink: element starts and ends,
 * values and progress. Parse runs one loop over a stack of open elements, each with the bytes it
 * has left, so nesting costs no recursion. A record is charged to its direct parent before its
 * payload is read; the outer levels paid for it when they were charged for that parent. Ids go to
 * a subclass, because their payload size depends on the file's id encoding. The stream must stand
 * at the first body record when Parse is called.
 */
#include "Core/TransM/QVBasicParser.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/TransM/AttributeTags.h"
#include "Core/TransM/RecordPayload.h"
#include "IO/DataInputStream.h"
#include "IO/LittleEndian.h"

#include <string>

namespace {
constexpr char16_t kQVBasicParserSource[] = u"Core\\TransM\\QVBasicParser";

// The exact payload size of the fixed-size kinds; 0 for the others.
uint32_t FixedPayloadBytes(TagKind kind) noexcept
{
    switch (kind) {
    case TagKind::Color: return 16;
    case TagKind::Rotation:
    case TagKind::Vector: return 12;
    case TagKind::Float:
    case TagKind::Long: return 4;
    case TagKind::Boolean: return 2;
    // Strings and blobs land here: their size is the record's own length, so the caller skips the
    // exact-size check.
    default: return 0;
    }
}

[[noreturn]] void RaiseStructure(int32_t line) { ThrowQVException(kQVBasicParserSource, line, kErrorDocumentStructure); }

// Charges a record's payload to its parent, or refuses a record that would
// reach past the parent's end.
void Charge(uint32_t& parentRemaining, uint32_t bytes, int32_t line)
{
    // Compare before subtracting: the values are unsigned, so charging 6 bytes to a parent with 5
    // left would wrap to 4294967295 and lift the limit.
    if (bytes > parentRemaining) {
        const std::string why = "a record of " + std::to_string(bytes) + " bytes passes the end of its parent (" +
                                std::to_string(parentRemaining) + " bytes left)";
        RaiseQVException(kQVBasicParserSource, line, kErrorDocumentStructure, 1, WideString(why.c_str()));
    }
    parentRemaining -= bytes;
}
} // namespace

QVBasicParser::QVBasicParser(DataInputStream* stream, IParseSink* sink, uint32_t version, uint32_t startCount,
                             uint32_t totalRecords)
    : stream_(stream), sink_(sink), version_(version), totalRecords_(totalRecords), recordCount_(startCount)
{
    // Never reallocated, so a reference to an entry stays valid across a push.
    stack_.reserve(kMaxElementDepth);
}

TagKind QVBasicParser::ClassifyTag(uint16_t tag) noexcept { return KindOfTag(tag); }

void QVBasicParser::ReadRecordHeader(uint16_t& tag, uint32_t& length)
{
    // Tag and length in one read: every record starts with them.
    unsigned char bytes[kRecordHeaderBytes];
    stream_->ReadFully(bytes, sizeof bytes);
    tag = LoadLittleEndian<uint16_t>(bytes);
    // The length sits unaligned at offset 2. The bytes C5 09 0E 00 00 00 give tag 2501 and length
    // 14.
    length = LoadLittleEndian<uint32_t>(bytes + 2);
}

void QVBasicParser::PushElement(uint16_t tag, uint32_t remaining)
{
    // Checking before the push also keeps the stack within the capacity reserved in the
    // constructor.
    if (stack_.size() >= kMaxElementDepth)
        RaiseStructure(__LINE__);
    stack_.push_back({tag, remaining, 0});
}

void QVBasicParser::OpenChildElement(uint16_t tag, uint32_t length, uint32_t& parentRemaining)
{
    // Older files wrote a library item's length 6 bytes short.
    if (IsOlderVersion() && tag == kTagLibraryItem && length == 24)
        length = 30;
    Charge(parentRemaining, length, __LINE__);
    if (length < kChildCountBytes)
        RaiseStructure(__LINE__);
    // The count's four bytes are taken off here, so what remains covers only nested records. The
    // element closes when those bytes run out, not when this many children have been seen.
    PushElement(tag, length - kChildCountBytes);
    int32_t childCount = 0;
    stream_->ReadInt(&childCount);
    stack_.back().childCount = static_cast<uint32_t>(childCount);
    sink_->StartElement(tag, static_cast<uint32_t>(childCount));
}

void QVBasicParser::OpenPropertyElement(uint32_t length, uint32_t& parentRemaining)
{
    Charge(parentRemaining, length, __LINE__);
    // A property element carries no child count, so its whole length is available to nested
    // records and the sink is told 0.
    PushElement(kTagProperty, length);
    sink_->StartElement(kTagProperty, 0);
}

void QVBasicParser::ReadIdRecord(uint16_t tag, uint32_t length, uint32_t& parentRemaining)
{
    const uint32_t payload = GetIdPayloadBytes();
    uint32_t charged = payload;
    bool lengthFits = length == payload;
    if (IsOlderVersion()) {
        // Older inline files counted each id as 4 bytes in their parents.
        charged = payload - GetOldIdAdjustment();
        // An older record may state either the full or the reduced size, but its parent pays the
        // reduced one in both cases. With a payload of 16 and an adjustment of 12, lengths 16 and
        // 4 both pass and 4 is charged.
        lengthFits = lengthFits || length == charged;
    }
    if (!lengthFits)
        RaiseStructure(__LINE__);
    Charge(parentRemaining, charged, __LINE__);
    ReadId(*stream_, tag, length);
}

void QVBasicParser::ReadValueRecord(TagKind kind, uint16_t tag, uint32_t length)
{
    const uint32_t fixed = FixedPayloadBytes(kind);
    if (fixed != 0 && length != fixed)
        RaiseStructure(__LINE__);
    // Text is stored in two-byte units, so an odd length would split the last one.
    if (kind == TagKind::String && length % 2 != 0)
        RaiseStructure(__LINE__);

    DataValueRef value;
    switch (kind) {
    case TagKind::Color: value.SetColor(ReadColorPayload(*stream_)); break;
    case TagKind::Rotation: value.SetRotation(ReadRotationPayload(*stream_)); break;
    case TagKind::Vector: value.SetVector(ReadVectorPayload(*stream_)); break;
    case TagKind::Float:
        // Before version 2 the animation times were unsigned integers.
        if (version_ < 2 && (tag == kTagAnimationStartTime || tag == kTagAnimationEndTime))
            value.SetFloat(static_cast<float>(ReadUnsignedPayload(*stream_)));
        else
            value.SetFloat(ReadFloatPayload(*stream_));
        break;
    // The four bytes are read unsigned and reinterpreted, so FFFFFFFF arrives as -1.
    case TagKind::Long: value.SetLong(static_cast<int32_t>(ReadUnsignedPayload(*stream_))); break;
    case TagKind::Boolean:
        // The format marker shares the two-byte boolean kind but holds a digit character: u'4'
        // (52) becomes the short 4.
        if (tag == kTagFormatMarker)
            value.SetShort(static_cast<int16_t>(ReadU16Payload(*stream_) - u'0'));
        else
            value.SetBool(ReadU16Payload(*stream_) == kBoolTrue);
        break;
    case TagKind::String: value.SetString(ReadTextPayload(*stream_, length)); break;
    case TagKind::Blob: value.SetBlock(ReadBlobPayload(*stream_, length)); break;
    default: RaiseStructure(__LINE__);
    }
    // A setter that left the value empty is treated as a failed allocation, so the sink does not
    // receive an empty value.
    if (value.IsEmpty())
        ThrowQVException(kQVBasicParserSource, __LINE__, E_OUTOFMEMORY);
    sink_->AttributeValue(tag, std::move(value));
}

void QVBasicParser::SkipUnknownRecord(uint16_t tag, uint32_t length)
{
    if (tag != kTagTwoByteFiller)
        QVLogSimple(0, u"Unknown tag %hu with length %lu \n", tag, length);
    // The payload must still be consumed, or the next header would be read from the middle of it.
    SkipPayload(*stream_, length);
}

void QVBasicParser::CountRecord()
{
    ++recordCount_;
    sink_->OnProgress(recordCount_, totalRecords_);
}

void QVBasicParser::Parse()
{
    uint16_t tag = 0;
    uint32_t length = 0;
    ReadRecordHeader(tag, length);
    if (ClassifyTag(tag) != TagKind::Element)
        ThrowQVException(kQVBasicParserSource, 77, E_FAIL);
    // The document has no parent: its own length bounds it.
    uint32_t documentBudget = length;
    OpenChildElement(tag, length, documentBudget);

    while (!stack_.empty()) {
        // Closing comes before reading, one level per pass. An element of length 14 holding one
        // float has 10 bytes after its count, 4 after the float's header and 0 after its value, so
        // the next pass ends it. A parent used up at the same point ends on the pass after that.
        if (stack_.back().remaining == 0) {
            // The tag is copied because the pop destroys the entry that holds it.
            const uint16_t closing = stack_.back().tag;
            stack_.pop_back();
            sink_->EndElement(closing);
            if (stack_.empty())
                sink_->OnProgress(recordCount_, totalRecords_);
            continue;
        }
        // The header is paid for before it is read, so a parent with fewer than six bytes left
        // fails here instead of taking bytes that belong to its next sibling.
        Charge(stack_.back().remaining, kRecordHeaderBytes, __LINE__);
        ReadRecordHeader(tag, length);
        // A record without payload costs its parent only the header; it is neither reported to the
        // sink nor counted.
        if (length == 0)
            continue;

        const TagKind kind = ClassifyTag(tag);
        switch (kind) {
        // The reference names the parent's entry, which is still on top at this point; the child
        // is pushed only after the charge.
        case TagKind::Element: OpenChildElement(tag, length, stack_.back().remaining); break;
        case TagKind::PropertyElement: OpenPropertyElement(length, stack_.back().remaining); break;
        case TagKind::Id: ReadIdRecord(tag, length, stack_.back().remaining); break;
        case TagKind::Unknown:
            Charge(stack_.back().remaining, length, __LINE__);
            SkipUnknownRecord(tag, length);
            break;
        default:
            Charge(stack_.back().remaining, length, __LINE__);
            ReadValueRecord(kind, tag, length);
            break;
        }
        CountRecord();
    }
}
