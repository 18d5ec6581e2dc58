/*
 * Copies a name into a caller's buffer after checking its size.
 */
#include "IO/StreamName.h"

#include "IO/IOError.h"

void CopyStreamName(const WideString& name, char16_t* buffer, const int32_t* size)
{
    if (!size || !buffer || *size < name.GetLength())
        ThrowIOException();
    const int32_t length = name.GetLength();
    CopyWide(buffer, name.GetText(), length);
    // A name of 4 in a buffer of 4 gets no terminating zero.
    if (*size > length)
        buffer[length] = 0;
}
