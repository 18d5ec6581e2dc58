#pragma once
// Ending another process of this user that the user chose: asked to end
// (SIGTERM), then killed (SIGKILL) when it has not ended within the bound.
// Only the very process that was listed is signalled: one that has ended
// and whose id went to another process, or that belongs to another user,
// is left alone.
#include "Platform/Process/MappedFileUsers.h"

#include <chrono>

enum class ProcessEnding {
    Ended,       // it ended after SIGTERM
    Killed,      // it was still there after the bound and got SIGKILL
    Gone,        // it was no longer there (or is another process now)
    NotAllowed,  // another user's, this process, or the signal was refused
};

ProcessEnding EndUserProcess(const ProcessEntry& process, std::chrono::milliseconds bound);
