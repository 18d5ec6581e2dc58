#pragma once
// A hint that an object will be read soon: the frame walks ask for the
// objects a few nodes ahead, which lie scattered on the heap, so that their
// loads overlap instead of waiting one after another. A hint never faults,
// whatever the address.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace PrefetchDetail {

// One hint a line, written out and always inlined: GCC takes a function
// that only hints for one without effects and drops the calls to it that
// it does not inline.
template <size_t... Line>
[[gnu::always_inline]] inline void Lines(const char* bytes, std::index_sequence<Line...>) noexcept
{
    (__builtin_prefetch(bytes + Line * 64), ...);
}

} // namespace PrefetchDetail

template <size_t Lines>
[[gnu::always_inline]] inline void PrefetchLines(const void* object) noexcept
{
    if (!object)
        return;
    PrefetchDetail::Lines(static_cast<const char*>(object), std::make_index_sequence<Lines>{});
}

// Hints for the lines holding an object's first bytes in a fixed number of
// prefetches and no branch, so that a walk asking for objects of several
// sizes in turn pays no mispredicted loop: `Head` lines from the object's
// start, then `Tail` lines ending at the last line the bytes reach. For
// fewer lines the two runs overlap (a hint for a line already asked for
// costs next to nothing); past Head + Tail lines the rest are not asked for.
template <size_t Head, size_t Tail>
struct LineRuns {
    // Where the tail starts, from the object's start; computed once per
    // object and kept with it.
    static uint16_t TailOffset(const void* object, size_t bytes) noexcept
    {
        if (!object || bytes == 0)
            return 0;
        const size_t lines = ((reinterpret_cast<uintptr_t>(object) & 63) + bytes + 63) / 64;
        return lines > Head ? static_cast<uint16_t>((std::min(lines, Head + Tail) - Tail) * 64) : 0;
    }
    [[gnu::always_inline]] static void Ask(const void* object, uint16_t tailOffset) noexcept
    {
        if (!object)
            return;
        PrefetchLines<Head>(object);
        PrefetchLines<Tail>(static_cast<const char*>(object) + tailOffset);
    }
};

// Every line of the object, wherever its start falls in a line.
template <typename T>
[[gnu::always_inline]] inline void PrefetchObject(const T* object) noexcept
{
    PrefetchLines<(sizeof(T) + 63) / 64 + 1>(object);
}
