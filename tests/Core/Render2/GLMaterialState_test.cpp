/*
 * Applies material records to a real headless GL context and reads the state back with glGet
 * calls, to see which values arrive and when a repeat is skipped. Apply serves as the reference
 * that sets GL, ApplyChanged is the path that compares with the last material, and Forget drops
 * that memory. The table pairs a single change with a reader for the GL value it should move. The
 * fixture opens a fresh context and material state for each test.
 */
#include "Core/Render2/GLMaterialState.h"
#include "Core/Render2/GLTextureManager.h"
#include "tests/support/GLTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

// A material applied right after another that differs from it in one value
// must reach GL; only a repeat of the last material may be skipped.
namespace {

// One GL value that the materials below set.
float DiffuseRed()
{
    GLfloat values[4] = {};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, values);
    return values[0];
}

// glGetFloatv converts enums and booleans to float, so one reader serves the depth mask, the blend
// factor and the polygon mode alike. The buffer holds four values: a parameter that returns more,
// such as a matrix, must not be asked for here.
float Queried(GLenum parameter, int32_t index = 0)
{
    GLfloat values[4] = {};
    glGetFloatv(parameter, values);
    return values[index];
}

// Reads the front face. Colours fill all four values, while GL_SHININESS fills just the first, so
// it is read with index 0.
float MaterialValue(GLenum parameter, int32_t index = 0)
{
    GLfloat values[4] = {};
    glGetMaterialfv(GL_FRONT, parameter, values);
    return values[index];
}

// The common starting point of the tests. Diffuse, ambient and specular have different greys, so
// one landing in another's place would be noticed; fields not set here keep the record's defaults.
MaterialRecord Plain()
{
    MaterialRecord material;
    material.zBufferWrite = 3;
    material.diffuse = Color(0.5f, 0.5f, 0.5f, 1.0f);
    material.ambient = Color(0.25f, 0.25f, 0.25f, 1.0f);
    material.specular = Color(0.75f, 0.75f, 0.75f, 1.0f);
    material.specularPower = 10.0f;
    return material;
}

// The transparent flag is passed beside the record because Apply takes it as a separate argument.
struct ChangeCase {
    const char* name;
    std::function<void(MaterialRecord&, uint8_t& transparent)> change;
    std::function<float()> read;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

// Each reader only has to give different numbers before and after its change; the value has no
// further meaning, which is why Culling may return 0 for enabled. The names become test names, so
// they must be unique and made of letters, digits or underscores.
const ChangeCase kChanges[] = {
    {"Culling", [](MaterialRecord& m, uint8_t&) { m.culling = 1; },
     [] { return glIsEnabled(GL_CULL_FACE) ? 0.0f : 1.0f; }},
    {"ZBufferWrite", [](MaterialRecord& m, uint8_t&) { m.zBufferWrite = 1; }, [] { return Queried(GL_DEPTH_WRITEMASK); }},
    {"Transparency", [](MaterialRecord&, uint8_t& transparent) { transparent = 1; },
     [] { return glIsEnabled(GL_BLEND) ? 1.0f : 0.0f; }},
    {"BlendMode", [](MaterialRecord& m, uint8_t&) { m.blendDestination = kBlendOne; },
     [] { return Queried(GL_BLEND_DST); }},
    {"FillMode", [](MaterialRecord& m, uint8_t&) { m.fillMode = 1; }, [] { return Queried(GL_POLYGON_MODE); }},
    {"Opacity", [](MaterialRecord& m, uint8_t&) { m.opacity = 0.5f; }, [] { return MaterialValue(GL_DIFFUSE, 3); }},
    {"Diffuse", [](MaterialRecord& m, uint8_t&) { m.diffuse = Color(1.0f, 0.5f, 0.5f, 1.0f); }, DiffuseRed},
    {"Ambient", [](MaterialRecord& m, uint8_t&) { m.ambient = Color(1.0f, 0.5f, 0.5f, 1.0f); },
     [] { return MaterialValue(GL_AMBIENT); }},
    {"EmissivePower", [](MaterialRecord& m, uint8_t&) { m.emissivePower = 100.0f; },
     [] { return MaterialValue(GL_EMISSION); }},
    {"SpecularEnable", [](MaterialRecord& m, uint8_t&) { m.specularEnable = true; },
     [] { return MaterialValue(GL_SPECULAR); }},
};

class GLMaterialStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSoftwareGL();
        std::string failure;
        drawing_ = OpenHeadlessDrawing(16, 16, failure);
        ASSERT_TRUE(drawing_.context) << failure;
        // Made after the ASSERT because it asks the opened context for its number of texture
        // units.
        state_ = std::make_unique<GLMaterialState>(textures_, drawing_.context->MaxTextureUnits(),
                                                   GLExtensionProbe::Capabilities());
    }

    // The declaration order matters: state_ is destroyed first, then the texture manager, and the
    // GL drawing last.
    HeadlessDrawing drawing_;
    GLTextureManager textures_;
    std::unique_ptr<GLMaterialState> state_;
};

class MaterialChange : public GLMaterialStateTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(MaterialChange, ReachesGL)
{
    const ChangeCase& c = GetParam();
    const MaterialRecord before = Plain();
    MaterialRecord after = before;
    uint8_t transparent = 0;
    c.change(after, transparent);
    // Both records go through Apply first, to learn what GL reports for each. These two readings
    // are what ApplyChanged is measured against below.
    state_->Apply(after, transparent);
    const float changed = c.read();
    state_->Apply(before, 0);
    const float unchanged = c.read();
    // Without this, a case whose reader cannot see its change would pass below without testing
    // anything.
    ASSERT_NE(changed, unchanged) << "the case changes nothing GL shows";

    // Sets the remembered material to the plain one. The next call differs from it in one value
    // and must not be taken for a repeat; the last call checks the way back as well.
    state_->ApplyChanged(before, 0);
    state_->ApplyChanged(after, transparent);
    EXPECT_EQ(c.read(), changed);
    state_->ApplyChanged(before, 0);
    EXPECT_EQ(c.read(), unchanged);
}

INSTANTIATE_TEST_SUITE_P(Table, MaterialChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GLMaterialStateTest, SpecularValuesCountOnlyWhereSpecularIsEnabled)
{
    MaterialRecord shiny = Plain();
    shiny.specularEnable = true;
    state_->ApplyChanged(shiny, 0);
    MaterialRecord shinier = shiny;
    shinier.specularPower = 20.0f;
    state_->ApplyChanged(shinier, 0);
    // Specular power is scaled by 1.28, so that 100 meets GL's upper limit of 128; 20 gives 25.6.
    EXPECT_FLOAT_EQ(MaterialValue(GL_SHININESS), 20.0f * 1.28f);
    shinier.specular = Color(0.25f, 0.25f, 0.25f, 1.0f);
    state_->ApplyChanged(shinier, 0);
    EXPECT_FLOAT_EQ(MaterialValue(GL_SPECULAR), 0.25f);

    // Without specular the stored colour is no difference: GL keeps black.
    MaterialRecord dull = Plain();
    state_->ApplyChanged(dull, 0);
    dull.specular = Color(1.0f, 1.0f, 1.0f, 1.0f);
    // Set behind the material state's back as a marker. Applying the material again would
    // overwrite the 5, so finding it afterwards proves the call was skipped.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 5.0f);
    state_->ApplyChanged(dull, 0);
    EXPECT_FLOAT_EQ(MaterialValue(GL_SHININESS), 5.0f) << "the repeat was applied again";
}

// A specular power past 100 (or below 0) gives GL the nearest shininess it
// takes, 128 (or 0): GL would refuse it and keep the last material's.
TEST_F(GLMaterialStateTest, ASpecularPowerPastItsRangeGivesTheNearestShininess)
{
    // Scaled by 1.28, the powers become 256, 128 and -12.8; the first and last lie outside GL's
    // range of 0 to 128.
    const std::pair<float, float> cases[] = {{200.0f, 128.0f}, {100.0f, 128.0f}, {-10.0f, 0.0f}};
    for (const auto& [power, shininess] : cases) {
        MaterialRecord shiny = Plain();
        shiny.specularEnable = true;
        // A power of 50 leaves a shininess of 64, which no case expects. Had GL refused the next
        // value, the 64 would remain and the check would fail.
        shiny.specularPower = 50.0f;
        state_->Apply(shiny, 0);
        // Reading the error also clears it, so the later check speaks for the second Apply alone.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        shiny.specularPower = power;
        state_->Apply(shiny, 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << power;
        EXPECT_FLOAT_EQ(MaterialValue(GL_SHININESS), shininess) << power;
    }
}

TEST_F(GLMaterialStateTest, ARepeatIsSkippedUntilTheStateIsForgotten)
{
    const MaterialRecord material = Plain();
    state_->ApplyChanged(material, 0);
    // Something outside the materials changes their state.
    glEnable(GL_BLEND);
    // The comparison is with the remembered material, not with GL itself, so blending stays on
    // although this material turns it off. Code that changes such state elsewhere has to call
    // Forget before the next material is applied.
    state_->ApplyChanged(material, 0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    state_->Forget();
    state_->ApplyChanged(material, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // Textured materials are applied every time.
    MaterialRecord textured = Plain();
    // A single default-made layer is enough to count as textured.
    textured.textureLayers.emplace_back();
    state_->ApplyChanged(textured, 0);
    glEnable(GL_BLEND);
    // The same record again: blending being off afterwards shows that it was applied and not
    // skipped.
    state_->ApplyChanged(textured, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace
