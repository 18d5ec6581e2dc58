/*
 * Builds four sorted arrays in the constructor, one for each direction of the element and the
 * attribute mapping, and answers lookups by binary search. Pairs are first collected in any order
 * and then sealed, which sorts them and drops later duplicates. No lookup may run on a table
 * before it is sealed, since the search relies on the order.
 */
#include "Core/TransM/TagConverter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/TransM/AttributeTags.h"

#include <algorithm>

namespace {
constexpr char16_t kTagConverterSource[] = u"Core\\TransM\\TagConverter";

template <typename Key, typename Value>
const std::pair<Key, Value>* Find(const std::vector<std::pair<Key, Value>>& table, Key key) noexcept
{
    const auto found = std::lower_bound(table.begin(), table.end(), key,
                                        [](const std::pair<Key, Value>& entry, Key wanted) { return entry.first < wanted; });
    // The search stops at the first key not below the wanted one, so equality must still be
    // tested: among 3, 7 and 9, a search for 8 lands on 9 and returns null.
    return found != table.end() && found->first == key ? &*found : nullptr;
}

// The caller passes its own line number, so the error tells which of the four translations failed.
template <typename Key, typename Value>
Value Lookup(const std::vector<std::pair<Key, Value>>& table, Key key, int32_t line)
{
    const auto* found = Find(table, key);
    if (!found)
        ThrowQVException(kTagConverterSource, line, E_FAIL);
    return found->second;
}

// Sorts the pairs by key and keeps the first pair of each key, as the
// first of several insertions under one key would stay.
template <typename Key, typename Value>
void Seal(std::vector<std::pair<Key, Value>>& table)
{
    const auto byKey = [](const std::pair<Key, Value>& a, const std::pair<Key, Value>& b) { return a.first < b.first; };
    // The sort must be stable: equal keys keep their insertion order, and unique then retains the
    // first of each run. The pairs (5,a), (2,b), (5,c) become (2,b), (5,a).
    std::stable_sort(table.begin(), table.end(), byKey);
    const auto sameKey = [](const std::pair<Key, Value>& a, const std::pair<Key, Value>& b) { return a.first == b.first; };
    table.erase(std::unique(table.begin(), table.end(), sameKey), table.end());
}
} // namespace

TagConverter::TagConverter()
{
    for (int32_t type = kNoElement; type < kReservedElement; ++type)
        elementToTag_.emplace_back(type, static_cast<uint16_t>(kTagElementBase + type));
    // Added apart from the loop because its tag is a constant of its own, not the base plus the
    // type.
    elementToTag_.emplace_back(kReservedElement, kTagReservedElement);
    Seal(elementToTag_);
    // Filled from the sealed table, so it runs in order of element type; if two types shared a
    // tag, the lower type would win.
    for (const auto& [type, tag] : elementToTag_)
        tagToElement_.emplace_back(tag, type);
    Seal(tagToElement_);

    // Both directions take every row and drop duplicates on their own. With the rows A-t1 and
    // A-t2, A is written as t1, yet both t1 and t2 are read back as A.
    for (const AttributeTagRow& row : AttributeTagRows()) {
        attributeToTag_.emplace_back(row.attributeId, row.tag);
        tagToAttribute_.emplace_back(row.tag, row.attributeId);
    }
    Seal(attributeToTag_);
    Seal(tagToAttribute_);
}

bool TagConverter::HasAttributeTag(int32_t attributeId) const { return Find(attributeToTag_, attributeId) != nullptr; }

uint16_t TagConverter::ElementToTag(int32_t elementType) const { return Lookup(elementToTag_, elementType, 477); }

int32_t TagConverter::TagToElement(uint16_t tag) const { return Lookup(tagToElement_, tag, 503); }

uint16_t TagConverter::AttributeToTag(int32_t attributeId) const { return Lookup(attributeToTag_, attributeId, 468); }

int32_t TagConverter::TagToAttribute(uint16_t tag) const { return Lookup(tagToAttribute_, tag, 491); }
