#include "Core/ScriptEngine/ScriptClassTables.h"

namespace ScriptClassTables {
namespace {

int32_t liveWorlds = 0;

}  // namespace

std::mutex& Lock() noexcept
{
    // Never destroyed: a control thread left running may still use it at exit.
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

void WorldCreated() noexcept
{
    std::lock_guard hold(Lock());
    ++liveWorlds;
}

void WorldDestroyed() noexcept
{
    std::lock_guard hold(Lock());
    if (liveWorlds > 0)
        --liveWorlds;
}

int32_t LiveWorlds() noexcept
{
    return liveWorlds;
}

}  // namespace ScriptClassTables
