/*
 * Points the inherited reader at a caller's bytes, rewinding at each change.
 */
#include "IO/BufferedMemoryReader.h"

void BufferedMemoryReader::SetBuffer(const void* data, uint32_t size)
{
    SetView(static_cast<const unsigned char*>(data), size);
    SetPosition(0);
}

void BufferedMemoryReader::DetachBuffer(const unsigned char** data, uint32_t* size)
{
    // Either result may be null; both are read before the view is cleared.
    if (data)
        *data = GetViewData();
    if (size)
        *size = GetSize();
    SetView(nullptr, 0);
    SetPosition(0);
}
