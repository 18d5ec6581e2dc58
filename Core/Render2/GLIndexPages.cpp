/*
 * Packs the indices of many meshes into GL element buffers by appending. Place opens a new page
 * when the last one lacks room, reserves a range there and lets Rewrite upload into it. Only the
 * last page is considered, so space left in earlier pages stays unfilled.
 */
#include "Core/Render2/GLIndexPages.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace {
constexpr std::ptrdiff_t kIndexBytes = sizeof(uint16_t);
}  // namespace

GLIndexRange GLIndexPages::Place(int32_t count, const uint16_t* indices)
{
    count = std::max(count, 0);
    if (pages_.empty() || pages_.back().capacity - pages_.back().used < count) {
        Page page;
        // A mesh of 300000 indices exceeds the usual 262144 and gets a page of exactly its own
        // size.
        page.capacity = std::max(kPageIndices, count);
        procs_.genBuffers(1, &page.name);
        procs_.bindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, page.name);
        // Null data only reserves storage; Rewrite fills it.
        procs_.bufferData(GL_ELEMENT_ARRAY_BUFFER_ARB, page.capacity * kIndexBytes, nullptr, GL_STATIC_DRAW_ARB);
        pages_.push_back(page);
    }
    Page& page = pages_.back();
    const GLIndexRange range{page.name, page.used, count};
    page.used += count;
    Rewrite(range, count, indices);
    return range;
}

void GLIndexPages::Rewrite(const GLIndexRange& range, int32_t count, const uint16_t* indices)
{
    procs_.bindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, range.page);
    // GL wants bytes: a range starting at index 300 is written from byte 600.
    if (count > 0)
        procs_.bufferSubData(GL_ELEMENT_ARRAY_BUFFER_ARB, range.first * kIndexBytes, count * kIndexBytes, indices);
}

void GLIndexPages::Release()
{
    for (const Page& page : pages_)
        procs_.deleteBuffers(1, &page.name);
    pages_.clear();
}
