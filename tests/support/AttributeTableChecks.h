#pragma once
// Checks shared by the tests of every component type's data: one row per
// attribute a type registers, and what its table and data object must do
// with each row.
#include <cstdint>
#include <vector>

struct ExpectedAttribute {
    int32_t id;
    const char* name;     // as registered, with its case
    int32_t valueType;    // kAttributeFloat ... kAttributeString
    bool silent = false;  // its registered setter tells no observer
};

// The asset attributes (22-30) and the node attributes (32-36).
const std::vector<ExpectedAttribute>& AssetAttributeRows();
const std::vector<ExpectedAttribute>& NodeAttributeRows();

// For the type code: the data object comes from the creator registry and
// the table from the table registry; the table's count equals the rows of
// its levels, positions enumerate ascending ids level by level, each row is
// found by id and by lowered name bound to the data object and has its value
// type, and every attribute takes a new value through a typed-value holder,
// telling a recording observer exactly once with its id (none for a silent
// one). `rows` are the
// type's own attributes.
void ExpectTypeAttributes(uint32_t typeCode, bool isNode, const std::vector<ExpectedAttribute>& rows);
