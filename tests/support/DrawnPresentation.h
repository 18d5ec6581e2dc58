#pragma once
// A presentation built in code from components, walked and drawn by the GL
// render context on a small headless surface, with its pixels read back.
// The layers' cameras sit 600 units in front of the origin and look at it;
// a square of size 100 at the origin covers the middle of the surface.
#include "Core/Component/Camera.h"
#include "Core/Component/Image.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/Render2/GLRenderContext.h"
#include "Platform/GL/GLContext.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/GLTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class DrawnPresentation : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 48;
    // A region well inside the square of size 100 at the origin.
    static constexpr int32_t kInsideX = 29;
    static constexpr int32_t kInsideY = 21;
    static constexpr int32_t kInside = 6;

    // Headless GL, the render context opened on it, a black window and a
    // blue scene.
    void SetUp() override;

    // A layer with its camera.
    CLayer& AddLayer(CCamera** camera = nullptr);
    // A square lit by nothing but its own emission; its model in `model`
    // when asked for.
    CMaterial& AddGlowingSquare(CAsset& parent, float z, float size, const Color& color, CModel** model = nullptr);
    // An image with converted pixels, its left half one colour and its right
    // half another, as a texture layer of the material.
    CImage& AddTexture(CMaterial& material, Rgba leftRgb, Rgba rightRgb);
    // An image whose 64 x 64 pixels come from the rule (RGBA of x, y, rows
    // from the top), as a texture layer of the material. Its pixels count as
    // transparent unless they are declared opaque.
    CImage& AddTexture(CMaterial& material, const std::function<Rgba(uint32_t x, uint32_t y)>& rule,
                       bool declaredOpaque = false);
    // A square facing the camera, 2 x size across, at depth z, drawn with
    // one material; its triangles wind clockwise as the camera sees them,
    // or the other way round.
    CModel& AddSquare(CAsset& parent, float z, float size, CMaterial*& material, bool clockwise = true);
    // A model of the mesh (three floats a position and normal, two a
    // texture coordinate, three indices a triangle) drawn all with one
    // material, which FindMaterial answers.
    CModel& AddMesh(CAsset& parent, int32_t vertexCount, const float* positions, const float* normals,
                    const float* uvs, int32_t triangleCount, const uint16_t* indices);
    static CMaterial* FindMaterial(CModel& model);

    // Two walks: a layer places its rectangle after its subtree, so the
    // first frame only sets it.
    PixelImage Draw();

    std::unique_ptr<GLContext> gl_;
    std::unique_ptr<GLRenderContext> context_;
    ComponentTree tree_{Rect{0, 0, kWidth, kHeight}};
};
