// A sound embedded in a presentation file reads its own length in a script,
// whatever length the file stores beside its bytes.
#include "tests/support/FileBytes.h"
#include "tests/support/LoadedScriptedPresentation.h"
#include "tests/support/SoundLengthsPresentation.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EmbeddedSoundLengthTest, ALoadedSoundsDurationIsTheLengthOfItsBytes)
{
    TempDirectory directory;
    const std::string bytes = ReadFileBytes(WriteSoundLengthsPresentation(directory.GetPath()));
    LoadedScriptedPresentation loaded(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_TRUE(loaded.IsReady());
    // The layer and its sounds join the scene at the first frame, whose
    // update the behavior answers.
    loaded.Frame();
    EXPECT_EQ(loaded.host.Lines(), std::vector<std::string>{"output: lengths 2.5 0.5"});
    EXPECT_EQ(loaded.Value(u"scene.Stage.Long.duration"), "2.5");
    EXPECT_EQ(loaded.Value(u"scene.Stage.Short.duration"), "0.5");
}

} // namespace
