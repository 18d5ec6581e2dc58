/*
 * Turns values and nested elements into records that start with a 2-byte tag and a 4-byte payload
 * length. Value records know their length beforehand; an element writes 0 and has it patched when
 * it ends, which is why the sink must allow seeking back. Begin and end calls must pair up,
 * innermost first. Ids pass through a table that grows as new ones arrive, unless a derived writer
 * replaces that step.
 */
#include "Core/TransM/QXWriter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/TransM/PresentationFileFormat.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryOutputStream.h"

#include <cstdio>
#include <limits>

namespace {
constexpr char16_t kQXWriterSource[] = u"Core\\TransM\\QXWriter";

void WriteFloats(DataOutputStream& output, std::initializer_list<float> values)
{
    for (const float value : values)
        output.WriteFloat(value);
}
} // namespace

QXWriter::QXWriter(MemoryOutputStream* sink, DataOutputStream* output, const WideString& signature)
    : sink_(sink), output_(output), signature_(signature), idEncoding_(kIdEncodingTable),
      version_(kCurrentFileVersion), nextIndex_(kIdIndexFirstFree)
{
    // Records go through output_, while Tell and Seek go to sink_; both must mean the same bytes,
    // or the patched lengths would land elsewhere. The writer keeps plain pointers, so both
    // objects must outlive it.
    output_->SetSink(sink_);
    // The null and the all-ones id have fixed indexes, entered up front so that WriteId never
    // gives them a running one.
    idTable_.emplace(Guid(), kIdIndexNull);
    idTable_.emplace(Guid(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu), kIdIndexAllOnes);
}

void QXWriter::WriteRecordHeader(uint16_t tag, uint32_t length)
{
    output_->WriteShort(static_cast<int16_t>(tag));
    output_->WriteInt(static_cast<int32_t>(length));
}

void QXWriter::WriteHeader()
{
    WriteString(kTagSignature, signature_);
    WriteLong(kTagFlags, 0);
    // Read at this moment, so a derived writer must have set its encoding before the header is
    // written.
    WriteLong(kTagIdEncoding, idEncoding_);
    WriteLong(kTagVersion, version_);
}

void QXWriter::BeginElement(uint16_t tag)
{
    if (openElements_.size() >= kMaxElementDepth)
        ThrowQVException(kQXWriterSource, __LINE__, E_FAIL);
    WriteRecordHeader(tag, 0);
    // The position just after the record header, where the payload starts. A child count written
    // next therefore belongs to the element's length.
    openElements_.push_back(sink_->Tell());
}

void QXWriter::BeginElementWithCount(uint16_t tag, int32_t childCount)
{
    BeginElement(tag);
    output_->WriteInt(childCount);
}

void QXWriter::EndElement()
{
    if (openElements_.empty())
        ThrowQVException(kQXWriterSource, __LINE__, E_FAIL);
    const int32_t start = openElements_.back();
    openElements_.pop_back();
    const int32_t end = sink_->Tell();
    // The length field is the last 4 bytes before the payload. With a header at 100, the tag takes
    // 100-101, the length 102-105 and start is 106; an element holding only a child count ends at
    // 110, so 4 is written at 102. The seek back to the end lets the next record append instead of
    // overwriting the payload.
    sink_->Seek(kSeekFromStart, start - 4);
    output_->WriteInt(end - start);
    sink_->Seek(kSeekFromStart, end);
}

void QXWriter::WriteEmpty(uint16_t tag) { WriteRecordHeader(tag, 0); }

void QXWriter::WriteBlob(uint16_t tag, const ByteBlock& block)
{
    WriteRecordHeader(tag, static_cast<uint32_t>(block.GetLength()));
    if (block.GetLength() > 0)
        output_->WriteFully(block.GetBuffer(), block.GetLength());
}

void QXWriter::WriteId(uint16_t tag, const Guid& id)
{
    auto found = idTable_.find(id);
    // A new id takes the next free index, in order of first use; writing the same id again repeats
    // its index.
    if (found == idTable_.end())
        found = idTable_.emplace(id, nextIndex_++).first;
    WriteRecordHeader(tag, 4);
    output_->WriteInt(static_cast<int32_t>(found->second));
}

void QXWriter::WriteColor(uint16_t tag, const Color& color)
{
    WriteRecordHeader(tag, 16);
    WriteFloats(*output_, {color.GetR(), color.GetG(), color.GetB(), color.GetA()});
}

// Rotations are stored in radians, as held.
void QXWriter::WriteRotation(uint16_t tag, const EulerRotation& rotation)
{
    WriteRecordHeader(tag, 12);
    WriteFloats(*output_, {rotation.X(), rotation.Y(), rotation.Z()});
}

void QXWriter::WriteVector(uint16_t tag, const Vector3& vector)
{
    WriteRecordHeader(tag, 12);
    WriteFloats(*output_, {vector.X(), vector.Y(), vector.Z()});
}

void QXWriter::WriteString(uint16_t tag, const WideString& text)
{
    // Two bytes per UTF-16 unit with no room for a terminator: a text of 3 units declares 6 bytes.
    WriteRecordHeader(tag, 2 * static_cast<uint32_t>(text.GetLength()));
    WriteWideStringChars(*output_, text);
}

void QXWriter::WriteLong(uint16_t tag, int32_t value)
{
    WriteRecordHeader(tag, 4);
    output_->WriteInt(value);
}

void QXWriter::WriteBool(uint16_t tag, bool value)
{
    WriteRecordHeader(tag, 2);
    output_->WriteShort(static_cast<int16_t>(value ? kBoolTrue : 0));
}

void QXWriter::WriteFloat(uint16_t tag, float value)
{
    WriteRecordHeader(tag, 4);
    output_->WriteFloat(value);
}

void QXWriter::WriteValue(uint16_t tag, const DataValueRef& value)
{
    switch (value.GetKind()) {
    case kDataKindColor: WriteColor(tag, value.AsColor()); break;
    case kDataKindString: WriteString(tag, value.AsString()); break;
    case kDataKindVector: WriteVector(tag, value.AsVector()); break;
    case kDataKindFloat: WriteFloat(tag, value.AsFloat()); break;
    case kDataKindBool: WriteBool(tag, value.AsBool()); break;
    case kDataKindLong: WriteLong(tag, value.AsLong()); break;
    // WriteId is virtual, so this record holds an index here and the full 16 bytes in
    // QXInlineIdWriter.
    case kDataKindGuid: WriteId(tag, value.AsGuid()); break;
    case kDataKindRotation: WriteRotation(tag, value.AsRotation()); break;
    case kDataKindBlock: WriteBlob(tag, value.AsBlock()); break;
    default:
        std::printf("Can't write out tag type %ld\n", static_cast<long>(value.GetKind()));
        ThrowQVException(kQXWriterSource, __LINE__, E_FAIL);
    }
}
