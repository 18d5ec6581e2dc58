#pragma once
// The 16-bit triangle indices of one mesh, already offset to the mesh's
// place in its vertex buffer; with buffer objects, also where GL holds them.
#include <cstdint>
#include <vector>

// A mesh's indices in a GL element buffer: `room` indices from `first` on.
struct GLIndexRange {
    uint32_t page = 0;
    int32_t first = 0;
    int32_t room = 0;
};

class GLIndexBuffer {
public:
    // Complete triples only; each index gains base (16-bit arithmetic).
    void Fill(int32_t count, const uint16_t* source, uint16_t base);
    // Fill in place of what the buffer held.
    void Refill(int32_t count, const uint16_t* source, uint16_t base);
    int32_t Count() const { return static_cast<int32_t>(indices_.size()); }
    const uint16_t* Indices() const { return indices_.data(); }

    // No page until the indices are placed in GL.
    const GLIndexRange& Placement() const { return placement_; }
    void SetPlacement(const GLIndexRange& placement) { placement_ = placement; }

private:
    std::vector<uint16_t> indices_;
    GLIndexRange placement_;
};
