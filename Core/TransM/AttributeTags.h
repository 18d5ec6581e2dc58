#pragma once
// The one table of attribute tags of the presentation file: for each tag its
// value kind and the canonical form's attribute id.
#include "Core/TransM/PresentationFileFormat.h"

#include <span>

struct AttributeTagRow {
    uint16_t tag;
    TagKind kind;
    int32_t attributeId;
};

// Ascending by tag.
std::span<const AttributeTagRow> AttributeTagRows() noexcept;

// The kind of any tag: element and property tags, attribute tags by their
// rows, Unknown for everything else.
TagKind KindOfTag(uint16_t tag) noexcept;
