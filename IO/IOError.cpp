/*
 * Raises CIOException for the library, with or without a reason, and turns an unknown seek origin
 * into the same failure.
 */
#include "IO/IOError.h"

#include "IO/Seekable.h"

void ThrowIOException()
{
    throw CIOException();
}

void ThrowIOException(const WideString& reason)
{
    throw CIOException(reason);
}

void CheckSeekOrigin(int32_t origin)
{
    if (origin != kSeekFromStart && origin != kSeekFromCurrent && origin != kSeekFromEnd)
        ThrowIOException();
}
