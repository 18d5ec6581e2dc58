/*
 * Checks what SampleWriter reports when a sample's build function fails. Two small builders each
 * go wrong at a known step, and Entry wraps them as catalog entries. Write must then throw a
 * SampleFailure with the expected text and leave no file in the temporary directory.
 */
#include "samples/SampleWriter.h"

#include "Core/Component/Layer.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleFailure.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

void BuildFlatPicture(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Flat", 64, 48, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    CModel& box = builder.AddPrimitive(layer, u"Box", PrimitiveKind::Box, 1, Color(1, 1, 1, 1), Vector3(0, 0, 0));
    // The box and its material are valid; the 0 given to CheckerImage is what makes this step
    // fail, so the message has to name the texture and the material.
    builder.AddImageTexture(SampleBuilder::MaterialOf(box), u"Checker",
                            CheckerImage(0, 8, 4, Color(1, 0, 0, 1), Color(0, 0, 1, 1)));
    builder.Stage(layer);
}

void BuildBadMesh(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Bad mesh", 64, 48, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    // An empty MeshData has no vertices or triangles, so AddMesh throws and Stage is not reached.
    builder.AddMesh(layer, u"Nothing", MeshData{}, Color(1, 0, 0, 1), Vector3(0, 0, 0));
    builder.Stage(layer);
}

SampleEntry Entry(const char* fileName, void (*build)(SampleBuilder&))
{
    SampleEntry entry;
    entry.fileName = fileName;
    entry.build = build;
    // The same 64 by 48 that both builders pass to SetUpPresentation.
    entry.width = 64;
    entry.height = 48;
    return entry;
}

// A sample that cannot be built says what the builder was doing, the
// engine's code with its meaning, and where it was raised; nothing is
// written.
TEST(SampleWriterTest, ABuilderFailureSaysWhatItWasDoingAndWhatTheCodeMeans)
{
    // Each text is only the beginning of the message. The second stops after the source name and
    // colon, so the test does not depend on the position that follows.
    const struct {
        SampleEntry entry;
        std::string says;
    } cases[] = {
        {Entry("flat.qx", BuildFlatPicture),
         "while adding the image texture \"Checker\" to \"Box paint\": 0x80043AC8 image pixels that do not fit their "
         "description: a zero width, height or row size"},
        {Entry("bad-mesh.qx", BuildBadMesh),
         "while adding the mesh model \"Nothing\" to \"Stage\": 0x80004005 unspecified failure (samples\\SampleBuilder:"},
    };
    TempDirectory directory;
    SampleWriter writer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.fileName);
        try {
            writer.Write(c.entry, directory.GetPath());
            // Reached only if Write returned normally. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "written";
        } catch (const SampleFailure& failure) {
            const std::string said = failure.what();
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix.
            EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
            EXPECT_TRUE(said.ends_with(")")) << said;
        }
        EXPECT_FALSE(std::filesystem::exists(directory.FilePath(c.entry.fileName)));
    }
}

} // namespace
