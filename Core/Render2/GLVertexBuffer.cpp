/*
 * Keeps converted vertices of many meshes back to back in one array, added at the end by Append or
 * replaced in place by Overwrite.
 */
#include "Core/Render2/GLVertexBuffer.h"

#include <algorithm>

static_assert(sizeof(GLVertex) == 32, "GL_T2F_N3F_V3F expects 8 packed floats");

GLVertex GLVertexBuffer::Convert(const ModelVertex& vertex)
{
    return GLVertex{vertex.TexCoord.x, -vertex.TexCoord.y, vertex.Normal.X(),   vertex.Normal.Y(),
                    -vertex.Normal.Z(),   vertex.Position.X(),  vertex.Position.Y(), -vertex.Position.Z()};
}

void GLVertexBuffer::Allocate(int32_t minimumCount)
{
    used_ = 0;
    full_ = false;
    // Sized once here: Append never moves the array, so pointers taken from Data stay good until
    // the next Allocate.
    vertices_.assign(static_cast<size_t>(std::max(kCapacity, minimumCount)), GLVertex{});
}

bool GLVertexBuffer::Append(int32_t count, const ModelVertex* source, int32_t* first)
{
    *first = -1;
    // Added in 64 bits so a huge count cannot wrap. With 9990 of 10000 used, 10 more fit and 11
    // mark the buffer full.
    if (count < 0 || static_cast<int64_t>(used_) + count > Allocated()) {
        full_ = true;
        return false;
    }
    Convert(used_, count, source);
    *first = used_;
    used_ += count;
    return true;
}

bool GLVertexBuffer::Overwrite(int32_t first, int32_t count, const ModelVertex* source)
{
    if (first < 0 || count < 0 || static_cast<int64_t>(first) + count > used_)
        return false;
    Convert(first, count, source);
    return true;
}

void GLVertexBuffer::Convert(int32_t first, int32_t count, const ModelVertex* source)
{
    for (int32_t i = 0; i < count; ++i)
        vertices_[static_cast<size_t>(first + i)] = Convert(source[i]);
}
