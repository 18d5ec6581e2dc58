/*
 * Hands a descriptor from one owner to another and closes it, with -1 marking an owner that holds
 * none.
 */
#include "Platform/SafeFiles/FileDescriptor.h"

#include <unistd.h>

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        Reset();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

bool FileDescriptor::Reset()
{
    if (descriptor_ < 0)
        return true;
    // The member is cleared before closing, so even a failed close is not repeated on a number
    // that may be in use again.
    return close(std::exchange(descriptor_, -1)) == 0;
}
