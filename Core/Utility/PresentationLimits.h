#pragma once
// The caps that keep a presentation from anywhere bounded: how deep its
// structures may nest and how much a single presentation may hold. Every
// walk over a structure a file controls relies on these.
#include <cstdint>

// Levels below a top node in any tree a file builds: the reader's element
// nesting, templates, instances and time. A link that would pass it is
// refused, so every walk over these trees recurses at most this deep.
constexpr int32_t kMaxTreeDepth = 256;

// What one presentation may hold; a file beyond it is refused before the
// work grows. Tests lower it to reach the refusal with small files.
struct PresentationBudget {
    // Components a load may make: templates and instances together.
    uint32_t components = 1'000'000;
    // Links a load may make between instances.
    uint32_t links = 1'000'000;
    // Bytes the decoded library items (meshes, pixels, scripts, keys) may
    // take together.
    uint64_t decodedBytes = uint64_t{1} << 30;
};
