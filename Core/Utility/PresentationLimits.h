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

// What one embedded file may make its decoder allocate. The decoders of
// images, meshes and scripts check a file's claims against these before
// they allocate.

// The longest side of an image a file brings as pixels.
constexpr uint32_t kMaxImageSide = 16384;
// Deflate never shrinks data by more than this factor (a block of maximal
// run-length codes), so a claim of more inflated bytes than this many times
// the compressed ones is a broken file.
constexpr uint64_t kMaxInflateRatio = 1032;
// The most bytes one block of a file (a mesh, a behavior's text, a stored
// image's data) may take once read or inflated.
constexpr uint32_t kMaxFileBlockBytes = 64u << 20;

// The most bytes a progressively downloaded media file may bring; the
// stream keeps them all in memory while it is open.
constexpr int32_t kMaxStreamedMediaBytes = 1 << 30;
