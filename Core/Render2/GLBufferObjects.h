#pragma once
// The driver's buffer-object entry points (GL_ARB_vertex_buffer_object):
// vertex and index data kept in GL's own memory, uploaded once, instead of
// client arrays read again by every draw.
#include <cstddef>
#include <cstdint>

struct GLBufferObjectProcs {
    void (*genBuffers)(int32_t count, uint32_t* names) = nullptr;
    void (*deleteBuffers)(int32_t count, const uint32_t* names) = nullptr;
    void (*bindBuffer)(uint32_t target, uint32_t name) = nullptr;
    void (*bufferData)(uint32_t target, std::ptrdiff_t size, const void* data, uint32_t usage) = nullptr;
    void (*bufferSubData)(uint32_t target, std::ptrdiff_t offset, std::ptrdiff_t size, const void* data) = nullptr;

    bool Complete() const { return genBuffers && deleteBuffers && bindBuffer && bufferData && bufferSubData; }
};
