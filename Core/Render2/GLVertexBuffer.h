#pragma once
// Vertices of many meshes in one array, in the interleaved layout
// GL_T2F_N3F_V3F with v and z flipped for GL; with buffer objects, the array
// is mirrored in a GL buffer of the same size, from which GL draws.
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
    // Converts the vertices over those from `first` on; false, and nothing
    // written, when they would pass the used vertices.
    bool Overwrite(int32_t first, int32_t count, const ModelVertex* source);
    const GLVertex* Data() const { return vertices_.data(); }

    // The GL buffer mirroring the array; 0 without one.
    uint32_t BufferObject() const { return bufferObject_; }
    void SetBufferObject(uint32_t name) { bufferObject_ = name; }

private:
    void Convert(int32_t first, int32_t count, const ModelVertex* source);

    int32_t used_ = 0;
    bool full_ = false;
    std::vector<GLVertex> vertices_;
    uint32_t bufferObject_ = 0;
};
