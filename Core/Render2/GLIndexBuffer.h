#pragma once
// The 16-bit triangle indices of one mesh, already offset to the mesh's
// place in its vertex buffer.
#include <cstdint>
#include <vector>

class GLIndexBuffer {
public:
    // Complete triples only; each index gains base (16-bit arithmetic).
    void Fill(int32_t count, const uint16_t* source, uint16_t base);
    int32_t Count() const { return static_cast<int32_t>(indices_.size()); }
    const uint16_t* Indices() const { return indices_.data(); }

private:
    std::vector<uint16_t> indices_;
};
