/*
 * Feeds lists of made-up framebuffer configs to ChooseGLConfig and checks which index it picks. No
 * display or driver is needed, since the choice works on plain numbers.
 */
#include "Platform/GL/GLConfigChoice.h"

#include <gtest/gtest.h>

namespace {

// Visual and caveat have defaults, so a row names them just where they decide the outcome.
GLConfigCandidate Config(int32_t red, int32_t green, int32_t blue, int32_t alpha, int32_t depth,
                         uint64_t visual = 0, bool caveat = false)
{
    GLConfigCandidate candidate;
    candidate.format = {red, green, blue, alpha, depth, true};
    candidate.visualId = visual;
    candidate.hasCaveat = caveat;
    return candidate;
}

TEST(GLConfigChoiceTest, PicksTheConfigThatBestMeetsTheRequest)
{
    // The expected value is an index into the candidates, or -1 when none qualifies. A required
    // visual of 0 accepts any visual.
    struct Case {
        const char* name;
        std::vector<GLConfigCandidate> candidates;
        uint64_t requiredVisual;
        int32_t expected;
    };
    // Rows with two candidates mostly put the winner second, so taking the first one would fail.
    // The colour limit counts red, green and blue together: 5+6+5 is 16 and passes, 5+5+5 is 15
    // and fails. A caveat weighs more than depth, and depth more than channel size.
    const Case cases[] = {
        {"depth 32 over 24", {Config(8, 8, 8, 0, 24), Config(8, 8, 8, 0, 32)}, 0, 1},
        {"deepest when 32 is missing", {Config(8, 8, 8, 0, 16), Config(8, 8, 8, 0, 24), Config(8, 8, 8, 0, 0)}, 0, 1},
        {"no depth buffer at all still qualifies", {Config(5, 6, 5, 0, 0)}, 0, 0},
        {"16 colour bits qualify", {Config(5, 6, 5, 0, 16)}, 0, 0},
        {"fewer than 16 colour bits do not", {Config(4, 4, 4, 0, 32), Config(5, 5, 5, 0, 0)}, 0, -1},
        {"a missing channel does not", {Config(8, 8, 0, 8, 32)}, 0, -1},
        {"depth before channel size", {Config(8, 8, 8, 0, 24), Config(10, 10, 10, 2, 32)}, 0, 1},
        {"8-bit channels before 10-bit", {Config(10, 10, 10, 2, 32), Config(8, 8, 8, 8, 32)}, 0, 1},
        {"no alpha before alpha", {Config(8, 8, 8, 8, 32), Config(8, 8, 8, 0, 32)}, 0, 1},
        {"driver order among equals", {Config(8, 8, 8, 0, 32, 1), Config(8, 8, 8, 0, 32, 2)}, 0, 0},
        {"a caveat loses to a shallower depth", {Config(8, 8, 8, 0, 32, 0, true), Config(8, 8, 8, 0, 16)}, 0, 1},
        {"a caveat config when it is the only one", {Config(8, 8, 8, 0, 32, 0, true)}, 0, 0},
        {"the window's visual only", {Config(8, 8, 8, 0, 32, 7), Config(8, 8, 8, 0, 24, 9)}, 9, 1},
        {"no config on the window's visual", {Config(8, 8, 8, 0, 32, 7)}, 9, -1},
        {"nothing offered", {}, 0, -1},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(ChooseGLConfig(item.candidates, item.requiredVisual), item.expected);
    }
}

}  // namespace
