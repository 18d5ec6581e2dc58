#pragma once
// Writes presentation (".qx") and project (".qj") files record by record,
// straight from the format's description and without the engine's writer,
// so tests can check the engine's reader and writer against it. It also
// writes broken files on purpose: any length field, any raw bytes.
//
//   PresentationFileBuilder file(PresentationFileBuilder::Ids::Table);
//   file.Header();
//   file.Begin(fixture::kDocument, 3);
//     file.Text(4500, u"name");
//     file.Id(fixture::kObjectId, someGuid);
//     file.Property(u"speed", u"2.5");
//   file.End();
//   std::vector<uint8_t> bytes = file.Bytes();
#include "Core/Utility/Guid.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fixture {
// Element tags.
constexpr uint16_t kDocument = 2501;
constexpr uint16_t kComponentSection = 2502;
constexpr uint16_t kComponentTree = 2503;
constexpr uint16_t kList = 2504;
constexpr uint16_t kObject = 2505;
constexpr uint16_t kTimeContext = 2506;
constexpr uint16_t kTimeContextList = 2507;
constexpr uint16_t kLinkList = 2508;
constexpr uint16_t kObjectLink = 2509;
constexpr uint16_t kLibrary = 2510;
constexpr uint16_t kLibraryItem = 2511;
constexpr uint16_t kProperty = 4000;
constexpr uint16_t kPropertyName = 4001;
constexpr uint16_t kPropertyValue = 4002;
// Structural attribute tags.
constexpr uint16_t kDataId = 3001;
constexpr uint16_t kSourceObjectId = 3003;
constexpr uint16_t kFormatMarker = 3004;
constexpr uint16_t kTimeOwnerId = 3005;
constexpr uint16_t kTypeCode = 3006;
constexpr uint16_t kStartTime = 3007;
constexpr uint16_t kEndTime = 3008;
constexpr uint16_t kObjectId = 3009;
constexpr uint16_t kContextValue = 3023;
constexpr uint16_t kDocumentId = 3024;
constexpr uint16_t kDocumentParentId = 3025;
constexpr uint16_t kEmbeddedData = 3500;
constexpr uint16_t kName = 4500;
} // namespace fixture

class PresentationFileBuilder {
public:
    enum class Ids : uint32_t { Inline = 1, Table = 2 };

    explicit PresentationFileBuilder(Ids ids = Ids::Table, uint32_t version = 4);

    Ids GetIds() const noexcept { return ids_; }

    // The standard header: "TUVIK", flags 0, the id encoding, the version.
    PresentationFileBuilder& Header();
    // A header with a record-total record (flag bit 1 and record 3015).
    PresentationFileBuilder& HeaderWithTotal(uint32_t total);

    // An element: tag, length (patched by End), child count.
    PresentationFileBuilder& Begin(uint16_t tag, uint32_t childCount);
    // A property element (no child count).
    PresentationFileBuilder& BeginProperty();
    // Patches the innermost open element's length with the bytes written.
    PresentationFileBuilder& End();
    // Patches it with the given length instead (broken files).
    PresentationFileBuilder& EndWithLength(uint32_t length);
    // A whole property element with its name and value records.
    PresentationFileBuilder& Property(const std::u16string& name, const std::u16string& value);
    // A whole object-state element: the instance `id` of the template
    // `source`.
    PresentationFileBuilder& ObjectState(const Guid& id, const Guid& source, uint32_t typeCode);
    // A whole object-link element: `child` under `parent`, timed from 0 to
    // 100000 ms.
    PresentationFileBuilder& ObjectLink(const Guid& child, const Guid& parent, uint32_t typeCode);

    PresentationFileBuilder& Long(uint16_t tag, int32_t value);
    PresentationFileBuilder& Float(uint16_t tag, float value);
    // 0xFFFF for true, 0 for false.
    PresentationFileBuilder& Bool(uint16_t tag, bool value);
    PresentationFileBuilder& U16(uint16_t tag, uint16_t value);
    PresentationFileBuilder& U32(uint16_t tag, uint32_t value);
    // UTF-16LE, no terminator.
    PresentationFileBuilder& Text(uint16_t tag, const std::u16string& text);
    PresentationFileBuilder& Vector(uint16_t tag, float x, float y, float z);
    PresentationFileBuilder& Color(uint16_t tag, float r, float g, float b, float a);
    // By the builder's id encoding: 16 bytes inline, or a table index (the
    // all-zero id 1, the all-0xFF id 2, others 3, 4, ... by first use).
    PresentationFileBuilder& Id(uint16_t tag, const Guid& id);
    // A raw table index (id-table files).
    PresentationFileBuilder& IdIndex(uint16_t tag, uint32_t index);
    PresentationFileBuilder& Blob(uint16_t tag, const std::vector<uint8_t>& bytes);

    // Any record: tag, the payload's own length, the payload.
    PresentationFileBuilder& Record(uint16_t tag, const std::vector<uint8_t>& payload);
    // Any record header with any length field, then the given bytes.
    PresentationFileBuilder& RecordWithLength(uint16_t tag, uint32_t length, const std::vector<uint8_t>& payload);
    // Bytes as they are.
    PresentationFileBuilder& Raw(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Bytes() const noexcept { return bytes_; }
    // The bytes cut after `size` bytes.
    std::vector<uint8_t> Truncated(size_t size) const;
    void WriteTo(const std::string& path) const;

private:
    void PutU16(uint16_t value);
    void PutU32(uint32_t value);
    void PutFloat(float value);
    void PutRecordHeader(uint16_t tag, uint32_t length);
    PresentationFileBuilder& HeaderRecords(uint32_t flags);

    Ids ids_;
    uint32_t version_;
    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
    // Keyed by the id's 16 bytes as a fixed-size array: GCC 12 at -O3 takes
    // the compare of vector keys for a memcmp past any object's size (a
    // false -Wstringop-overread).
    std::map<std::array<uint8_t, 16>, uint32_t> idIndexes_;
    uint32_t nextIndex_ = 3;
};
