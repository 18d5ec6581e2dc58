/*
 * Generates the buffer's GUID on construction; setting a null owner clears the old one before
 * raising.
 */
#include "Core/Component/SharedBuffer.h"

#include "Common/Code/QVExceptionClass.h"

CSharedBuffer::CSharedBuffer(int32_t bufferType) : bufferType_(bufferType) { guid_.Generate(); }

void CSharedBuffer::SetOwner(void* owner)
{
    owner_ = owner;
    if (!owner)
        ThrowQVException(u"Core\\Component\\SharedBuffer", __LINE__, MakeHResult(0x800455F0u));
}
