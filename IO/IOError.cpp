#include "IO/IOError.h"

#include "IO/Seekable.h"

void ThrowIOException()
{
    throw CIOException();
}

void CheckSeekOrigin(int32_t origin)
{
    if (origin != kSeekFromStart && origin != kSeekFromCurrent && origin != kSeekFromEnd)
        ThrowIOException();
}
