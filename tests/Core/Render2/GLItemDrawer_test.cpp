/*
 * Checks the conversions that stand between component values and GL: light parameters, matrices
 * and blend factors. Each test feeds fixed input to a converter and compares the result with
 * expected numbers or constants. No GL context is opened, so the converters tested here have to
 * work without one.
 */
#include "Core/Component/Material.h"
#include "Core/Render2/GLItemDrawer.h"
#include "Core/Render2/GLMaterialState.h"
#include "Core/Render2/GLMatrix.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/MakeComponent.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

TEST(GLItemDrawer, LightValuesAreClampedBeforeTheyReachGL)
{
    // The rows follow three straight lines on the clamped input: attenuation is 2 - x/100, the
    // exponent 90 - x/2 and the cutoff x/2. For 100 that gives 1, 40 and 50. Below 0 all three
    // behave as at 0.
    const struct {
        float input;
        float attenuation;
        float exponent;
        float cutoff;
    } cases[] = {
        {0, 2.0f, 90.0f, 0.0f},
        {100, 1.0f, 40.0f, 50.0f},
        {180, 0.2f, 0.0f, 90.0f},
        {250, 0.0f, 0.0f, 90.0f},  // treated as 200 (attenuation) and 180 (angles)
        {360, 0.0f, 0.0f, 90.0f},
        {-20, 2.0f, 90.0f, 0.0f},
    };
    for (const auto& c : cases) {
        // An absolute tolerance, because 2 - 1.8 in floats does not land exactly on 0.2.
        EXPECT_NEAR(GLItemDrawer::ConstantAttenuation(c.input), c.attenuation, 1e-6f) << c.input;
        EXPECT_FLOAT_EQ(GLItemDrawer::SpotExponent(c.input), c.exponent) << c.input;
        EXPECT_FLOAT_EQ(GLItemDrawer::SpotCutoff(c.input), c.cutoff) << c.input;
    }
}

TEST(GLMatrix, TransposesAndFlipsZ)
{
    float elements[16];
    // Sixteen different values, so an element that is moved, lost or given the wrong sign cannot
    // match by chance.
    for (int i = 0; i < 16; ++i)
        elements[i] = static_cast<float>(i + 1);
    const auto gl = ToGLMatrix(Matrix4x4(elements));
    // Memory order is kept (GL reads it transposed); 2, 6, 8, 9, 14 negated.
    const float expected[16] = {1, 2, -3, 4, 5, 6, -7, 8, -9, -10, 11, 12, 13, 14, -15, 16};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(gl[static_cast<size_t>(i)], expected[i]) << i;
}

// GL's factors of a material's blend mode: the seven modes of the GL table,
// a few of the modes beyond them by their factors, and modes outside the
// material's table as the default mode.
TEST(GLMaterialState, BlendFactorsByMode)
{
    const struct {
        int32_t mode;
        uint32_t source, destination;
    } cases[] = {
        {0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {1, GL_SRC_ALPHA, GL_ONE},
        {2, GL_SRC_ALPHA, GL_SRC_COLOR},
        {3, GL_DST_COLOR, GL_SRC_ALPHA},
        {4, GL_ONE, GL_SRC_ALPHA},
        {5, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA},
        {6, GL_DST_COLOR, GL_SRC_COLOR},
        {7, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR},
        {13, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR},
        {17, GL_ONE_MINUS_DST_COLOR, GL_DST_COLOR},
        {24, GL_ONE_MINUS_SRC_COLOR, GL_SRC_COLOR},
        {25, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {30, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {-1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    };
    for (const auto& c : cases) {
        auto material = MakeComponent<CMaterial>(kTypeMaterial);
        material->SetBlendMode(c.mode);
        MaterialRecord record;
        // The mode reaches GL in two steps: the material resolves it into the record, and
        // BlendFactors reads the record alone. Going through a real material covers both,
        // including the fallback for modes such as 25 and -1.
        material->FillRenderRecord(record);
        // Zero is GL_ZERO, which no row expects, so an output that BlendFactors left unwritten
        // would fail.
        uint32_t source = 0;
        uint32_t destination = 0;
        GLMaterialState::BlendFactors(record, &source, &destination);
        EXPECT_EQ(source, c.source) << c.mode;
        EXPECT_EQ(destination, c.destination) << c.mode;
    }
}

}  // namespace
