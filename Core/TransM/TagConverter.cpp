#include "Core/TransM/TagConverter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/TransM/AttributeTags.h"

namespace {
constexpr char16_t kSource[] = u"Core\\TransM\\TagConverter";

template <typename Key, typename Value>
Value Lookup(const std::map<Key, Value>& map, Key key, int32_t line)
{
    const auto found = map.find(key);
    if (found == map.end())
        ThrowQVException(kSource, line, E_FAIL);
    return found->second;
}
} // namespace

TagConverter::TagConverter()
{
    for (int32_t type = kNoElement; type < kReservedElement; ++type)
        elementToTag_.emplace(type, static_cast<uint16_t>(kTagElementBase + type));
    elementToTag_.emplace(kReservedElement, kTagReservedElement);
    for (const auto& [type, tag] : elementToTag_)
        tagToElement_.emplace(tag, type);

    for (const AttributeTagRow& row : AttributeTagRows()) {
        attributeToTag_.emplace(row.attributeId, row.tag);
        tagToAttribute_.emplace(row.tag, row.attributeId);
    }
}

uint16_t TagConverter::ElementToTag(int32_t elementType) const { return Lookup(elementToTag_, elementType, 477); }

int32_t TagConverter::TagToElement(uint16_t tag) const { return Lookup(tagToElement_, tag, 503); }

uint16_t TagConverter::AttributeToTag(int32_t attributeId) const { return Lookup(attributeToTag_, attributeId, 468); }

int32_t TagConverter::TagToAttribute(uint16_t tag) const { return Lookup(tagToAttribute_, tag, 491); }
