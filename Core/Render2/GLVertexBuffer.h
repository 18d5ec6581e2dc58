#pragma once
// Vertices of many meshes in one client-side array, in the interleaved
// layout GL_T2F_N3F_V3F with v and z flipped for GL.
#include "Core/RenderInterface/ModelMeshData.h"

#include <cstdint>
#include <vector>

struct GLVertex {
    float s, t, nx, ny, nz, x, y, z;
};

class GLVertexBuffer {
public:
    static constexpr int32_t kCapacity = 10000;

    static GLVertex Convert(const ModelVertex& vertex);

    int32_t Used() const { return used_; }
    int32_t Allocated() const { return static_cast<int32_t>(vertices_.size()); }
    bool IsFull() const { return full_; }
    void Allocate(int32_t minimumCount);
    // False, and the buffer marked full, when the vertices do not fit.
    bool Append(int32_t count, const ModelVertex* source, int32_t* first);
    const GLVertex* Data() const { return vertices_.data(); }

private:
    int32_t used_ = 0;
    bool full_ = false;
    std::vector<GLVertex> vertices_;
};
