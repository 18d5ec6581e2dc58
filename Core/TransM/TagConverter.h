#pragma once
// Translates between the file's tag numbers and the canonical form's element
// types and attribute ids, both ways. Immutable once built; every failed
// lookup raises E_FAIL.
#include <cstdint>
#include <utility>
#include <vector>

class TagConverter {
public:
    TagConverter();

    uint16_t ElementToTag(int32_t elementType) const;
    int32_t TagToElement(uint16_t tag) const;
    uint16_t AttributeToTag(int32_t attributeId) const;
    int32_t TagToAttribute(uint16_t tag) const;
    // Whether the file has a tag for the attribute; never raises.
    bool HasAttributeTag(int32_t attributeId) const;

private:
    // Sorted by key, the first pair of a key kept: a reader asks for every
    // value record's attribute id, and a search through one array beats a
    // walk down a tree's nodes.
    template <typename Key, typename Value>
    using Table = std::vector<std::pair<Key, Value>>;

    Table<int32_t, uint16_t> elementToTag_;
    Table<uint16_t, int32_t> tagToElement_;
    Table<int32_t, uint16_t> attributeToTag_;
    Table<uint16_t, int32_t> tagToAttribute_;
};
