/*
 * Publishes one SoundSystem through a process-wide atomic pointer, which the installed finder
 * returns for kTestPlayerId, answering null for other players.
 */
#include "tests/support/TestSoundOutput.h"

#include "Core/SoundSystem/SoundSystem.h"
#include "Platform/SoundKit/SoundKit.h"
#include "tests/support/TestComponents.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<SoundSystem*> g_system{nullptr};

ISoundOutput* FindTestOutput(int32_t playerId)
{
    return playerId == kTestPlayerId ? g_system.load() : nullptr;
}
} // namespace

ScopedTestSoundOutput::ScopedTestSoundOutput()
{
    setenv("TUVIK_AUDIO", "null", 1);
    SoundKit::SetNullOutputManual(true);
    system_ = std::make_unique<SoundSystem>();
    SoundKit::SetMasterVolume(255);
    g_system = system_.get();
    previous_ = SoundOutputs::Install(FindTestOutput);
}

ScopedTestSoundOutput::~ScopedTestSoundOutput()
{
    // The old finder returns and the pointer is cleared before the system dies, so later lookups
    // can't yield a dangling pointer.
    SoundOutputs::Install(previous_);
    g_system = nullptr;
    system_.reset();
}
