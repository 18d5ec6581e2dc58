#pragma once
// The indices of many meshes in a few GL element buffers ("pages"), so that
// consecutive draws seldom bind another one. A mesh's indices take one range
// of a page; a mesh with more indices than a page holds gets a page of its
// own. Every call binds GL_ELEMENT_ARRAY_BUFFER and needs the GL context
// current.
#include "Core/Render2/GLBufferObjects.h"
#include "Core/Render2/GLIndexBuffer.h"

#include <cstdint>
#include <vector>

class GLIndexPages {
public:
    static constexpr int32_t kPageIndices = 1 << 18;

    explicit GLIndexPages(const GLBufferObjectProcs& procs) : procs_(procs) {}
    GLIndexPages(const GLIndexPages&) = delete;
    GLIndexPages& operator=(const GLIndexPages&) = delete;

    // A new range holding the indices; its page stays bound.
    GLIndexRange Place(int32_t count, const uint16_t* indices);
    // Writes over the start of the range, which must have room for them.
    void Rewrite(const GLIndexRange& range, int32_t count, const uint16_t* indices);
    // Deletes every page.
    void Release();
    int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }

private:
    struct Page {
        uint32_t name = 0;
        int32_t capacity = 0;
        int32_t used = 0;
    };

    const GLBufferObjectProcs& procs_;
    std::vector<Page> pages_;
};
