#pragma once
// A sound system the sound and music components of the test player id find
// as their player's (the kit on its null output, stepped by hand), put in
// place for the life of the object.
#include "Core/Component/SoundOutput.h"

#include <memory>

class SoundSystem;

class ScopedTestSoundOutput {
public:
    ScopedTestSoundOutput();
    ~ScopedTestSoundOutput();
    ScopedTestSoundOutput(const ScopedTestSoundOutput&) = delete;
    ScopedTestSoundOutput& operator=(const ScopedTestSoundOutput&) = delete;

    SoundSystem& System() { return *system_; }

private:
    std::unique_ptr<SoundSystem> system_;
    SoundOutputs::Finder previous_;
};
