/*
 * Checks how a driver's extension string becomes capability flags and log lines. One test feeds a
 * table of strings to Test and compares the returned flags and the captured lines, order included.
 * The other two call Probe, which fills state held for the whole process, and then look at
 * Capabilities and the fetched entry points. Since that state outlives a single test, they are
 * written to hold whichever test probed first.
 */
#include "Core/Render2/GLExtensionProbe.h"
#include "Platform/GL/GLSwapHint.h"
#include "tests/support/ScopedCapturingLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names the EXT form of the combiner but not the ARB one. Either is enough, as the row with the
// ARB combiner alone shows.
constexpr const char* kEverything =
    "GL_EXT_draw_range_elements GL_ARB_multitexture GL_WIN_swap_hint GL_ARB_texture_compression "
    "GL_EXT_texture_compression_s3tc GL_EXT_texture_env_combine GL_NV_texgen_reflection";

// The lines are compared as whole strings, so the uneven punctuation counts: the compression and
// combiner texts have no full stop after their first "not available".
const std::string kDrawRange = "glDrawRangeElements function not available. not available on this driver.";
const std::string kMultitexture = "GL_ARB_multitexture not available. not available on this driver.";
const std::string kSwapHint = "GL_WIN_swap_hint not available. not available on this driver.";
const std::string kCompression = "OpenGL texture compression not available not available on this driver.";
const std::string kCombine =
    "OpenGL programmable texture combiner operations not available not available on this driver.";
const std::string kReflection =
    "Reflection texture coordinate generation not available. not available on this driver.";

// Besides collecting the texts, this expects each entry to be plain and at level 1. The checks are
// EXPECTs, so a wrong entry is reported and the full list still comes back for comparison.
std::vector<std::string> PlainLines(const ScopedCapturingLog& log)
{
    std::vector<std::string> lines;
    for (const ScopedCapturingLog::Entry& entry : log.Entries()) {
        EXPECT_TRUE(entry.plain) << entry.text;
        EXPECT_EQ(entry.level, 1) << entry.text;
        lines.push_back(entry.text);
    }
    return lines;
}

TEST(GLExtensionProbeTest, LogsEachMissingExtensionOnceInOrderAndSetsTheFlags)
{
    struct Case {
        const char* name;
        std::string extensions;
        GLCapabilities expected;
        std::vector<std::string> lines;
    };
    // The flags stand in the order compression, combiner, reflection. Draw range, multitexture and
    // swap hint have no flag, so a lack of them shows in the log alone. Compression needs both the
    // ARB and the S3TC name: either one without the other gives false and one line. The last row
    // pins down that a name counts even inside a longer one, so GL_EXT_draw_range_elementsX passes
    // for the draw range extension.
    const Case cases[] = {
        {"a driver with everything", kEverything, {true, true, true}, {}},
        {"an empty list", "", {}, {kDrawRange, kMultitexture, kSwapHint, kCompression, kCombine, kReflection}},
        {"the ARB combiner alone",
         "GL_EXT_draw_range_elements GL_ARB_multitexture GL_WIN_swap_hint GL_ARB_texture_env_combine",
         {false, true, false},
         {kCompression, kReflection}},
        {"compression without S3TC",
         "GL_ARB_texture_compression GL_ARB_multitexture GL_EXT_texture_env_combine",
         {false, true, false},
         {kDrawRange, kSwapHint, kCompression, kReflection}},
        {"S3TC without the ARB compression",
         "GL_EXT_texture_compression_s3tc GL_NV_texgen_reflection",
         {false, false, true},
         {kDrawRange, kMultitexture, kSwapHint, kCompression, kCombine}},
        {"names inside longer names",
         "GL_EXT_draw_range_elementsX XGL_ARB_multitexture_more GL_WIN_swap_hint_2 "
         "GL_ARB_texture_compression_bptc GL_EXT_texture_compression_s3tc_srgb GL_NV_texgen_reflection2 "
         "GL_EXT_texture_env_combine3",
         {true, true, true},
         {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new log for each row, so that lines from the row before cannot enter the comparison.
        ScopedCapturingLog log;
        EXPECT_EQ(GLExtensionProbe::Test(item.extensions), item.expected);
        EXPECT_EQ(PlainLines(log), item.lines);
    }
}

TEST(GLExtensionProbeTest, TheProcessKeepsTheFirstProbeWhileEveryProbeLogs)
{
    GLExtensionProbe::Probe(kEverything);
    // Read back instead of assumed: if another test in this process probed earlier, the call above
    // leaves that probe's flags in place.
    const GLCapabilities kept = GLExtensionProbe::Capabilities();
    // Every flag is turned round, so a later probe that overwrote even one of them would show.
    // With all three kept as true, the second list is empty; with all three false, it names all
    // that the flags need.
    const GLCapabilities opposite{!kept.textureCompression, !kept.textureEnvCombine, !kept.reflectionTexgen};
    const std::string oppositeList = std::string(opposite.textureCompression
                                                     ? "GL_ARB_texture_compression GL_EXT_texture_compression_s3tc "
                                                     : "") +
                                     (opposite.textureEnvCombine ? "GL_EXT_texture_env_combine " : "") +
                                     (opposite.reflectionTexgen ? "GL_NV_texgen_reflection" : "");
    ScopedCapturingLog log;
    GLExtensionProbe::Probe(oppositeList);
    EXPECT_EQ(GLExtensionProbe::Capabilities(), kept);
    // The later probe still reports what its list lacks.
    const std::vector<std::string> lines = PlainLines(log);
    // The second list never names draw range, multitexture or swap hint, so at least these three
    // lines come whatever was kept. The ASSERT also guards the access to the first line.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], kDrawRange);
}

TEST(GLExtensionProbeTest, FetchesTheEntryPointsTheDrawingCodeCalls)
{
    // The list names no extension, yet the getters are still expected to hand out entry points
    // afterwards.
    GLExtensionProbe::Probe("");
    EXPECT_EQ(reinterpret_cast<void*>(GLExtensionProbe::AddSwapHintRect()),
              reinterpret_cast<void*>(&glAddSwapHintRectWIN));
    EXPECT_NE(GLExtensionProbe::ActiveTexture(), nullptr);
    EXPECT_NE(GLExtensionProbe::ClientActiveTexture(), nullptr);
}

}  // namespace
