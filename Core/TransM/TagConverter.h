#pragma once
// Translates between the file's tag numbers and the canonical form's element
// types and attribute ids, both ways. Immutable once built; every failed
// lookup raises E_FAIL.
#include <cstdint>
#include <map>

class TagConverter {
public:
    TagConverter();

    uint16_t ElementToTag(int32_t elementType) const;
    int32_t TagToElement(uint16_t tag) const;
    uint16_t AttributeToTag(int32_t attributeId) const;
    int32_t TagToAttribute(uint16_t tag) const;
    // Whether the file has a tag for the attribute; never raises.
    bool HasAttributeTag(int32_t attributeId) const { return attributeToTag_.count(attributeId) != 0; }

private:
    std::map<int32_t, uint16_t> elementToTag_;
    std::map<uint16_t, int32_t> tagToElement_;
    std::map<int32_t, uint16_t> attributeToTag_;
    std::map<uint16_t, int32_t> tagToAttribute_;
};
