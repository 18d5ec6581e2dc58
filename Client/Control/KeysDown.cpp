#include "Client/Control/KeysDown.h"

void KeysDown::Set(uint32_t virtualKey, bool down)
{
    if (virtualKey >= 256)
        return;
    const uint64_t bit = uint64_t{1} << (virtualKey % 64);
    if (down)
        bits_[virtualKey / 64].fetch_or(bit);
    else
        bits_[virtualKey / 64].fetch_and(~bit);
}

bool KeysDown::IsDown(uint32_t virtualKey) const
{
    return virtualKey < 256 && (bits_[virtualKey / 64].load() >> (virtualKey % 64) & 1) != 0;
}

void KeysDown::Clear()
{
    for (auto& word : bits_)
        word.store(0);
}
