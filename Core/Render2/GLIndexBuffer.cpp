/*
 * Appends a mesh's indices, shifted by its base, to a vector that can be replaced in place.
 */
#include "Core/Render2/GLIndexBuffer.h"

void GLIndexBuffer::Fill(int32_t count, const uint16_t* source, uint16_t base)
{
    // A count of 7 gives 2 triples, so 6 indices are copied; a negative count gives none.
    const int32_t triples = count > 0 ? count / 3 : 0;
    for (int32_t i = 0; i < triples * 3; ++i)
        indices_.push_back(static_cast<uint16_t>(source[i] + base));
}

void GLIndexBuffer::Refill(int32_t count, const uint16_t* source, uint16_t base)
{
    indices_.clear();
    Fill(count, source, base);
}
