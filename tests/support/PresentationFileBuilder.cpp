/*
 * Appends records to one growing byte vector: a 16-bit tag, a 32-bit length and the payload, with
 * numbers little-endian. Begin and BeginProperty write a zero length and push the payload's start
 * onto open_; End and EndWithLength pop it and patch the length, so elements nest and close
 * innermost first. Child counts are written as the caller gives them and are not compared with
 * what follows. The id encoding chosen at construction goes into the header and decides what Id
 * writes.
 */
#include "tests/support/PresentationFileBuilder.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace {
// The identifier's 16 bytes in file order: its four words, each little-endian.
std::array<uint8_t, 16> IdBytes(const Guid& id)
{
    GuidRecord record;
    id.CopyOut(record);
    std::array<uint8_t, 16> bytes{};
    size_t at = 0;
    auto put = [&](uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at++] = static_cast<uint8_t>(value >> (8 * i));
    };
    // The integers go out lowest byte first, so a Data1 of 0x11223344 becomes 44 33 22 11.
    put(record.Data1, 4);
    put(record.Data2, 2);
    put(record.Data3, 2);
    // Data4 is already a byte array and keeps its order.
    std::copy(record.Data4, record.Data4 + 8, bytes.begin() + 8);
    return bytes;
}
} // namespace

PresentationFileBuilder::PresentationFileBuilder(Ids ids, uint32_t version) : ids_(ids), version_(version)
{
    std::array<uint8_t, 16> allSet{};
    allSet.fill(0xFF);
    // Entered up front, so these two ids keep their indexes even when a file first uses them after
    // other ids.
    idIndexes_[std::array<uint8_t, 16>{}] = 1;
    idIndexes_[allSet] = 2;
}

void PresentationFileBuilder::PutU16(uint16_t value)
{
    bytes_.push_back(static_cast<uint8_t>(value));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

void PresentationFileBuilder::PutU32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PresentationFileBuilder::PutFloat(float value)
{
    // Copies the float's bit pattern instead of converting its value: 1.0f is 0x3F800000 and is
    // written as 00 00 80 3F.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bits);
}

void PresentationFileBuilder::PutRecordHeader(uint16_t tag, uint32_t length)
{
    // The header takes 6 bytes, and the length does not include them.
    PutU16(tag);
    PutU32(length);
}

PresentationFileBuilder& PresentationFileBuilder::HeaderRecords(uint32_t flags)
{
    Text(3011, u"TUVIK");
    U32(3014, flags);
    // The numeric value of the enumerator is itself what the file holds, so renumbering Ids would
    // change the header.
    U32(3012, static_cast<uint32_t>(ids_));
    U32(3013, version_);
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::Header() { return HeaderRecords(0); }

PresentationFileBuilder& PresentationFileBuilder::HeaderWithTotal(uint32_t total)
{
    HeaderRecords(2);
    return U32(3015, total);
}

PresentationFileBuilder& PresentationFileBuilder::Begin(uint16_t tag, uint32_t childCount)
{
    PutRecordHeader(tag, 0);
    // The saved position lies before the child count, so the count's 4 bytes are part of the
    // element's length. An element with one Bool record gets 4 + 6 + 2 = 12.
    open_.push_back(bytes_.size());
    PutU32(childCount);
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::BeginProperty()
{
    PutRecordHeader(fixture::kProperty, 0);
    // Here the length covers just the records inside. A property with a one-letter name and a
    // one-letter value has two records of 6 + 2 bytes, so its length is 16.
    open_.push_back(bytes_.size());
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::End()
{
    if (open_.empty())
        throw std::logic_error("End without Begin");
    return EndWithLength(static_cast<uint32_t>(bytes_.size() - open_.back()));
}

PresentationFileBuilder& PresentationFileBuilder::EndWithLength(uint32_t length)
{
    // Also checked here because this method can be called directly, and back() on an empty vector
    // is undefined.
    if (open_.empty())
        throw std::logic_error("End without Begin");
    // The length field is the 4 bytes just before the payload's start. The position is kept as an
    // offset, not a pointer, because bytes_ may move as it grows.
    const size_t at = open_.back() - 4;
    open_.pop_back();
    for (int i = 0; i < 4; ++i)
        bytes_[at + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::Property(const std::u16string& name, const std::u16string& value)
{
    BeginProperty();
    Text(fixture::kPropertyName, name);
    Text(fixture::kPropertyValue, value);
    return End();
}

PresentationFileBuilder& PresentationFileBuilder::ObjectState(const Guid& id, const Guid& source, uint32_t typeCode)
{
    // With table ids the length becomes 4 + 3 * 10 = 34; with inline ids the two id records take
    // 22 bytes each, which gives 4 + 22 + 22 + 10 = 58.
    Begin(fixture::kObject, 0).Id(fixture::kObjectId, id).Id(fixture::kSourceObjectId, source);
    return Long(fixture::kTypeCode, static_cast<int32_t>(typeCode)).End();
}

PresentationFileBuilder& PresentationFileBuilder::ObjectLink(const Guid& child, const Guid& parent, uint32_t typeCode)
{
    Begin(fixture::kObjectLink, 0).Id(fixture::kObjectId, child).Id(fixture::kTimeOwnerId, parent);
    Long(fixture::kTypeCode, static_cast<int32_t>(typeCode)).Long(fixture::kStartTime, 0);
    return Long(fixture::kEndTime, 100000).End();
}

PresentationFileBuilder& PresentationFileBuilder::Long(uint16_t tag, int32_t value)
{
    // The cast keeps the two's complement bits, so -1 is written as FF FF FF FF.
    return U32(tag, static_cast<uint32_t>(value));
}

PresentationFileBuilder& PresentationFileBuilder::Float(uint16_t tag, float value)
{
    PutRecordHeader(tag, 4);
    PutFloat(value);
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::Bool(uint16_t tag, bool value)
{
    return U16(tag, value ? 0xFFFF : 0x0000);
}

PresentationFileBuilder& PresentationFileBuilder::U16(uint16_t tag, uint16_t value)
{
    PutRecordHeader(tag, 2);
    PutU16(value);
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::U32(uint16_t tag, uint32_t value)
{
    PutRecordHeader(tag, 4);
    PutU32(value);
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::Text(uint16_t tag, const std::u16string& text)
{
    // The length is in bytes, two for each UTF-16 unit: "TUVIK" gives 10. A character outside the
    // basic plane is two units and takes 4 bytes.
    PutRecordHeader(tag, static_cast<uint32_t>(2 * text.size()));
    for (const char16_t unit : text)
        PutU16(unit);
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::Vector(uint16_t tag, float x, float y, float z)
{
    PutRecordHeader(tag, 12);
    for (const float value : {x, y, z})
        PutFloat(value);
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::Color(uint16_t tag, float r, float g, float b, float a)
{
    PutRecordHeader(tag, 16);
    for (const float value : {r, g, b, a})
        PutFloat(value);
    return *this;
}

PresentationFileBuilder& PresentationFileBuilder::Id(uint16_t tag, const Guid& id)
{
    const std::array<uint8_t, 16> bytes = IdBytes(id);
    if (ids_ == Ids::Inline)
        return Record(tag, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    auto found = idIndexes_.find(bytes);
    // An index is used up only when an id is new, so repeating an id writes the same index again.
    if (found == idIndexes_.end())
        found = idIndexes_.emplace(bytes, nextIndex_++).first;
    return IdIndex(tag, found->second);
}

PresentationFileBuilder& PresentationFileBuilder::IdIndex(uint16_t tag, uint32_t index) { return U32(tag, index); }

PresentationFileBuilder& PresentationFileBuilder::Blob(uint16_t tag, const std::vector<uint8_t>& bytes)
{
    return Record(tag, bytes);
}

PresentationFileBuilder& PresentationFileBuilder::Record(uint16_t tag, const std::vector<uint8_t>& payload)
{
    return RecordWithLength(tag, static_cast<uint32_t>(payload.size()), payload);
}

PresentationFileBuilder& PresentationFileBuilder::RecordWithLength(uint16_t tag, uint32_t length,
                                                                   const std::vector<uint8_t>& payload)
{
    PutRecordHeader(tag, length);
    return Raw(payload);
}

PresentationFileBuilder& PresentationFileBuilder::Raw(const std::vector<uint8_t>& bytes)
{
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> PresentationFileBuilder::Truncated(size_t size) const
{
    // The size is clamped, so one past the end gives all the bytes instead of an iterator out of
    // range.
    return std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(size, bytes_.size())));
}

void PresentationFileBuilder::WriteTo(const std::string& path) const
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    // One check after the write also covers a failed open, since writing to a stream that did not
    // open leaves it in a failed state.
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
