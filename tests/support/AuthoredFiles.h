#pragma once
// Presentation files laid out as an authoring tool saves them, written with
// the byte-level fixture builder: every component has a template of its own
// with its own values (a name each, of varied length, a place, some turned,
// scaled or faded), and ids that are random, in no order. The randomness
// comes from a generator with a fixed seed, so a file is the same from run
// to run. Tools differ in how they lay records out; the shape says how this
// file does, so a test can check that the engine relies on none of it.
#include "Core/Utility/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace authored {
enum class IdKind {
    // Four random 15-bit words, as the system's own generator makes them.
    ShortWords,
    // Four random 32-bit words, as the platform's GUID maker does.
    FullWords,
    // Indexes into a table the file does not carry: the reader makes the
    // ids, so the file's own ids are its indexes in order of first use.
    TableIndexes,
};

struct LayerShape {
    uint32_t groups = 0;
    uint64_t seed = 87;
    IdKind ids = IdKind::ShortWords;
    // The group templates inside the layer's template (as the system's own
    // writer nests them), or each at the top of the component list.
    bool templatesInsideLayer = true;
    // The groups' instances and links in an order of their own, unrelated
    // to the templates' order.
    bool instancesShuffled = false;
};

// One group as the file describes it.
struct AuthoredGroup {
    std::u16string name;
    float position[3] = {0.0f, 0.0f, 0.0f};
    // Percent; 100 is the default a new group has.
    float opacity = 100.0f;
};

struct AuthoredLayer {
    std::vector<uint8_t> bytes;
    // In the order of their templates.
    std::vector<AuthoredGroup> groups;
};

// A presentation of one layer under the root scene holding `shape.groups`
// named groups side by side.
AuthoredLayer LayerOfNamedGroups(const LayerShape& shape);
} // namespace authored
