#include "Core/Component/SoundOutput.h"

#include <atomic>

namespace {
std::atomic<SoundOutputs::Finder> g_finder{nullptr};
} // namespace

SoundOutputs::Finder SoundOutputs::Install(Finder finder)
{
    return g_finder.exchange(finder);
}

ISoundOutput* SoundOutputs::Find(int32_t playerId)
{
    const Finder finder = g_finder.load();
    return finder ? finder(playerId) : nullptr;
}
