#pragma once
// The caps that keep a presentation from anywhere bounded: how deep its
// structures may nest and how much a single presentation may hold. Every
// walk over a structure a file controls relies on these.
#include <cstdint>

// Levels below a top node in any tree a file builds: the reader's element
// nesting, templates, instances and time. A link that would pass it is
// refused, so every walk over these trees recurses at most this deep.
constexpr int32_t kMaxTreeDepth = 256;

// Components one presentation may hold: templates and instances together.
constexpr uint32_t kMaxPresentationComponents = 1'000'000;
// Structural and time links one presentation may make.
constexpr uint32_t kMaxPresentationLinks = 1'000'000;
// Bytes its decoded library items (meshes, pixels, scripts, keys) may take.
constexpr uint64_t kMaxPresentationDecodedBytes = uint64_t{1} << 30;
