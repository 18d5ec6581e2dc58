#pragma once
// A hint that an object will be read soon: the frame walks ask for the
// objects a few nodes ahead, which lie scattered on the heap, so that their
// loads overlap instead of waiting one after another. A hint never faults,
// whatever the address.
#include <cstddef>

template <size_t Lines>
inline void PrefetchLines(const void* object) noexcept
{
    if (!object)
        return;
    const auto* bytes = static_cast<const char*>(object);
    for (size_t line = 0; line < Lines; ++line)
        __builtin_prefetch(bytes + line * 64);
}

// Every line of the object, wherever its start falls in a line.
template <typename T>
inline void PrefetchObject(const T* object) noexcept
{
    PrefetchLines<(sizeof(T) + 63) / 64 + 1>(object);
}
