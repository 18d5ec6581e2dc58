/*
 * Packs total into the high half of one word and done into the low half, then derives a percentage
 * from those halves.
 */
#include "_Win32/TuvikClient/ProgressMessage.h"

ProgressMessage ProgressMessage::Make(int32_t state, int32_t done, int32_t total)
{
    ProgressMessage message;
    message.state = state;
    // 3 of 4 packs as 0x00040003.
    message.packed = (static_cast<uint32_t>(total) << 16) | (static_cast<uint32_t>(done) & 0xFFFFu);
    return message;
}

int32_t ProgressMessage::Percent() const
{
    if (Total() == 0)
        return 0;
    return static_cast<int32_t>(static_cast<double>(Done()) / static_cast<double>(Total()) * 100.0);
}
