#include "Platform/SoundKit/SoundStreamIds.h"

#include <limits>

SoundStreamIds& SoundStreamIds::Instance()
{
    // Never destroyed: a control thread let go at exit still gives ids back.
    static SoundStreamIds& ids = *new SoundStreamIds;
    return ids;
}

int32_t SoundStreamIds::Acquire()
{
    std::lock_guard guard(lock_);
    // Ids go up and wrap; one still held is passed over (ids positive, so
    // the shared probe id is never among them).
    for (;;) {
        const int32_t id = next_;
        next_ = next_ == std::numeric_limits<int32_t>::max() ? 1 : next_ + 1;
        if (held_.insert(id).second)
            return id;
    }
}

void SoundStreamIds::Release(int32_t id)
{
    std::lock_guard guard(lock_);
    held_.erase(id);
}

bool SoundStreamIds::IsHeld(int32_t id) const
{
    std::lock_guard guard(lock_);
    return held_.count(id) != 0;
}
