// A sound embedded in a presentation knows its length in the page host,
// whether the machine has a sound device or not.
#include "tests/Hosts/Browser/TuvikHostRun.h"
#include "tests/support/SoundLengthsPresentation.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST_F(TuvikHostTest, AnEmbeddedSoundsDurationIsItsLengthWithOrWithoutASoundDevice)
{
    TempDirectory directory;
    const std::string show = WriteSoundLengthsPresentation(directory.GetPath()).string();
    for (const char* environment : {"TUVIK_AUDIO=null", "TUVIK_AUDIO= SDL_AUDIODRIVER=no-such-driver"}) {
        SCOPED_TRACE(environment);
        const HostRun run = RunHost("--headless --quiet --frames 3 " + Quoted(show), environment);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("\noutput: lengths 2.5 0.5\n"), std::string::npos) << run.output;
    }
}

} // namespace
