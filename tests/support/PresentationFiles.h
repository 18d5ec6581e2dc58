#pragma once
// Reading and writing whole presentation files in tests, and comparing two
// canonical forms.
#include "Core/TransM/CanonicalForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// Reads the bytes through the engine's reader and form builder.
std::unique_ptr<CanonicalForm> ReadPresentationBytes(const std::vector<uint8_t>& bytes);

// Writes the tree with the engine's writer: id table (2) or inline ids (1).
std::vector<uint8_t> WritePresentationBytes(CFBase& root, uint32_t idEncoding);

// Same element types, child counts, pending counts, attributes (values of the
// same kind and payload; ids matched one to one, since an id table yields
// new ids) and parameters (name, type and value), recursively.
::testing::AssertionResult SameForm(CFBase& expected, CFBase& actual);
