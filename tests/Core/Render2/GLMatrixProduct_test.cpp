#include "Core/Render2/GLMatrix.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Vector3.h"
#include "Platform/GL/GLContext.h"
#include "tests/support/SoftwareGL.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// A camera's view and an item's world transform of the kinds the render
// pass multiplies: turned, scaled and moved by values that do not round
// evenly, so that a product summed in another order differs in low bits.
Matrix4x4 Transform(float turn, float scale, const Vector3& place)
{
    Matrix4x4 m;
    m.Rotate(EulerRotation(turn, 0.3f * turn + 0.1f, -0.7f * turn));
    m.Scale(Vector3(scale, 1.0f / scale, 0.37f * scale));
    m.Translate(place);
    return m;
}

class GLMatrixProductTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSoftwareGL();
        gl_ = std::make_unique<GLContext>(GLTarget::Headless(16, 16));
        ASSERT_TRUE(gl_->Open()) << gl_->LastFailure().detail;
    }

    std::unique_ptr<GLContext> gl_;
};

// Drawing loads the product in place of multiplying on GL's stack: the
// matrix GL then holds must be the very one its own multiply leaves.
TEST_F(GLMatrixProductTest, LoadingTheProductLeavesWhatGLsOwnMultiplyLeaves)
{
    const struct {
        Matrix4x4 view;
        Matrix4x4 world;
    } cases[] = {
        {Transform(0.7854f, 1.0f, Vector3(0.0f, -707.1f, 707.1f)), Transform(0.0f, 1.0f, Vector3(123.4f, 0.0f, -987.6f))},
        {Transform(1.234f, 3.3f, Vector3(1e-3f, 5e4f, -7.77f)), Transform(2.5f, 0.61f, Vector3(-3.3f, 1e5f, 0.125f))},
        {Transform(-2.9f, 0.01f, Vector3(1e6f, -1e-6f, 42.0f)), Transform(0.333f, 17.0f, Vector3(9.9f, -9.9f, 9.9f))},
    };
    for (const auto& c : cases) {
        Matrix4x4 view = c.view;
        view.Invert();
        const GLMatrix glView = ToGLMatrix(view);
        const GLMatrix glWorld = ToGLMatrix(c.world);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMultMatrixf(glView.data());
        glMultMatrixf(glWorld.data());
        GLMatrix multiplied{};
        glGetFloatv(GL_MODELVIEW_MATRIX, multiplied.data());

        const GLMatrix ours = GLMatrixProduct(GLMatrixProduct(kGLIdentity, glView), glWorld);
        glLoadMatrixf(ours.data());
        GLMatrix loaded{};
        glGetFloatv(GL_MODELVIEW_MATRIX, loaded.data());
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(std::memcmp(&loaded[i], &multiplied[i], sizeof(float)), 0)
                << "element " << i << ": " << loaded[i] << " loaded, " << multiplied[i] << " multiplied";
        }
    }
}

}  // namespace
