/*
 * Passes reads on until remaining_ is used up, then answers 0 as at the end of a stream.
 */
#include "IO/LimitedInputStream.h"

#include "IO/IOError.h"

#include <algorithm>

int32_t LimitedInputStream::Read(void* buffer, int32_t count)
{
    if (count <= 0 || remaining_ == 0)
        return 0;
    if (!inner_)
        ThrowIOException();
    // With 10 bytes remaining, a request for 64 asks for 10. The result never exceeds count, so it
    // fits the signed type.
    const auto wanted = static_cast<int32_t>(std::min<uint32_t>(static_cast<uint32_t>(count), remaining_));
    const int32_t read = inner_->Read(buffer, wanted);
    // Checked before the subtraction, which would otherwise wrap the unsigned remaining_ round to
    // a huge value.
    if (read > wanted)
        ThrowIOException();
    if (read > 0)
        remaining_ -= static_cast<uint32_t>(read);
    return read;
}

void LimitedInputStream::Close()
{
    if (inner_)
        inner_->Close();
}
