#pragma once
// The numbers of the presentation (".qx") and project (".qj") tag file:
// record tags, value kinds, element types, id encodings, version and the
// error codes of its reader and writer.
#include "Common/Code/HResult.h"
#include "Core/Utility/PresentationLimits.h"

#include <cstdint>

// Every record: u16 tag, u32 payload length, payload.
constexpr uint32_t kRecordHeaderBytes = 6;
// An element's payload starts with its u32 child count.
constexpr uint32_t kChildCountBytes = 4;

// Header records, in file order.
constexpr uint16_t kTagSignature = 3011;
constexpr uint16_t kTagFlags = 3014;
constexpr uint16_t kTagIdEncoding = 3012;
constexpr uint16_t kTagVersion = 3013;
constexpr uint16_t kTagRecordTotal = 3015;
// Flag bit announcing the record-total record.
constexpr uint32_t kFlagHasRecordTotal = 0x2;

constexpr char16_t kFileSignature[] = u"TUVIK";
constexpr uint32_t kCurrentFileVersion = 4;

// Element tags are 2500 + the element type, except the reserved one.
constexpr uint16_t kTagFirstElement = 2501;
constexpr uint16_t kTagLastElement = 2511;
constexpr uint16_t kTagElementBase = 2500;
constexpr uint16_t kTagReservedElement = 2999;
constexpr uint16_t kTagProperty = 4000;
constexpr uint16_t kTagPropertyName = 4001;
constexpr uint16_t kTagPropertyValue = 4002;
constexpr uint16_t kTagFormatMarker = 3004;
constexpr uint16_t kTagEmbeddedData = 3500;
constexpr uint16_t kTagTwoByteFiller = 9009;
constexpr uint16_t kTagAnimationStartTime = 5500;
constexpr uint16_t kTagAnimationEndTime = 5501;
constexpr uint16_t kTagLibraryItem = 2511;

enum class TagKind : int32_t {
    Unknown = 0,
    Color = 1,
    Rotation = 2,
    Vector = 3,
    Float = 4,
    Long = 5,
    Boolean = 6,
    String = 7,
    Id = 8,
    Element = 9,
    PropertyElement = 10,
    Blob = 11,
};

enum ElementType : int32_t {
    kNoElement = 0,
    kDocument = 1,
    kComponentSection = 2,
    kComponentTree = 3,
    kList = 4,
    kObject = 5,
    kTimeContext = 6,
    kTimeContextList = 7,
    kLinkList = 8,
    kObjectLink = 9,
    kLibrary = 10,
    kLibraryItem = 11,
    kReservedElement = 12,
};

// The structural attribute ids of the canonical form.
enum StructuralAttribute : int32_t {
    kAttrDataId = 1,
    kAttrSourceObjectId = 3,
    kAttrFormatMarker = 4,
    kAttrTimeOwnerId = 5,
    kAttrTypeCode = 6,
    kAttrStartTime = 7,
    kAttrEndTime = 8,
    kAttrObjectId = 9,
    kAttrPresentationWidth = 14,
    kAttrPresentationHeight = 15,
    kAttrBorderColor = 16,
    kAttrScaleMode = 17,
    kAttrContextValue = 18,
    kAttrEmbeddedData = 19,
    kAttrDocumentId = 20,
    kAttrDocumentParentId = 21,
};

enum IdEncoding : uint32_t {
    kIdEncodingInline = 1,
    kIdEncodingTable = 2,
};
// Reserved indexes of the id table.
constexpr uint32_t kIdIndexNull = 1;
constexpr uint32_t kIdIndexAllOnes = 2;
constexpr uint32_t kIdIndexFirstFree = 3;

constexpr uint16_t kBoolTrue = 0xFFFF;

// Elements, property elements included, open at once. Real files nest a few
// dozen deep; the cap keeps hostile files and recursive walks bounded.
constexpr uint32_t kMaxElementDepth = static_cast<uint32_t>(kMaxTreeDepth);
// A signature longer than this is not ours.
constexpr uint32_t kMaxSignatureBytes = 64;

constexpr HRESULT kErrorMissingObject = static_cast<HRESULT>(0x80044268);
constexpr HRESULT kErrorDocumentStructure = static_cast<HRESULT>(0x80044270);
constexpr HRESULT kErrorFileHeader = static_cast<HRESULT>(0x80044288);
constexpr HRESULT kErrorFormNodeArgument = static_cast<HRESULT>(0x80044290);
constexpr HRESULT kErrorFormArgument = static_cast<HRESULT>(0x80044293);
constexpr HRESULT kErrorFileVersion = static_cast<HRESULT>(0x80044294);
