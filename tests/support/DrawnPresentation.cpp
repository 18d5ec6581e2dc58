/*
 * Builds small scenes from components and draws them on a headless GL surface. SetUp opens the
 * surface and hands the render context to the tree's frame; the Add methods then hang layers,
 * cameras, meshes and textures in the tree, which owns them; Draw walks the tree and returns the
 * pixels. Squares are made through the general mesh method, so both share its one-material setup.
 */
#include "tests/support/DrawnPresentation.h"

#include "Core/Utility/ComponentTypeCode.h"

#include <string>
#include <vector>

namespace {
constexpr uint32_t kTextureSide = 64;
}  // namespace

void DrawnPresentation::SetUp()
{
    std::string failure;
    HeadlessDrawing drawing = OpenHeadlessDrawing(kWidth, kHeight, failure);
    // A failed assertion leaves SetUp and keeps the test body from running, so nothing goes on to
    // use a null context.
    ASSERT_TRUE(drawing.context) << failure;
    gl_ = std::move(drawing.gl);
    context_ = std::move(drawing.context);
    const Rect viewport{0, 0, kWidth, kHeight};
    context_->SetViewport(&viewport);
    context_->SetBackgroundColor(0.0f, 0.0f, 0.0f);
    // The frame gets a plain pointer. The tree is declared after the context in the class and so
    // is destroyed before it.
    tree_.frames.frame.traversal.renderContext = context_.get();
    *tree_.scene->GetBackgroundColor() = Color(0.0f, 0.0f, 1.0f, 1.0f);
}

CLayer& DrawnPresentation::AddLayer(CCamera** camera)
{
    CLayer& layer = tree_.Add<CLayer>(*tree_.scene, kTypeLayer);
    CCamera& added = tree_.Add<CCamera>(layer, kTypeCamera);
    if (camera)
        *camera = &added;
    return layer;
}

CMaterial& DrawnPresentation::AddGlowingSquare(CAsset& parent, float z, float size, const Color& color,
                                               CModel** model)
{
    CMaterial* material = nullptr;
    CModel& square = AddSquare(parent, z, size, material);
    if (model)
        *model = &square;
    *material->GetDiffuse() = color;
    // No light is added here; the emissive power is what makes the square show.
    material->SetEmissivePower(100.0f);
    return *material;
}

CImage& DrawnPresentation::AddTexture(CMaterial& material, Rgba leftRgb, Rgba rightRgb)
{
    // Of the 64 columns, 0 to 31 take the left colour and 32 to 63 the right.
    return AddTexture(material, [&](uint32_t x, uint32_t) { return x < kTextureSide / 2 ? leftRgb : rightRgb; });
}

CImage& DrawnPresentation::AddTexture(CMaterial& material, const std::function<Rgba(uint32_t x, uint32_t y)>& rule,
                                      bool declaredOpaque)
{
    CImage& image = tree_.Add<CImage>(material, kTypeImage);
    std::vector<uint8_t> pixels(kTextureSide * kTextureSide * 4);
    for (uint32_t y = 0; y < kTextureSide; ++y) {
        for (uint32_t x = 0; x < kTextureSide; ++x) {
            const Rgba c = rule(x, y);
            // Rows are packed from the top, four bytes a pixel: x 1, y 1 starts at (64 + 1) * 4 =
            // 260. The rule answers RGBA and the image is declared BGRA, so red and blue change
            // places below.
            uint8_t* p = &pixels[(y * kTextureSide + x) * 4];
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
            p[3] = c[3];
        }
    }
    ImageDescriptor descriptor;
    descriptor.Format = ImageDescriptor::kFormatBGRA;
    descriptor.Width = kTextureSide;
    descriptor.Height = kTextureSide;
    descriptor.RowBytes = 4 * kTextureSide;
    descriptor.IsOpaque = declaredOpaque ? 1 : 0;
    image.GetImageBuffer()->SetConverted(pixels.data(), descriptor);
    return image;
}

CModel& DrawnPresentation::AddSquare(CAsset& parent, float z, float size, CMaterial*& material, bool clockwise)
{
    // The corners run lower left, upper left, upper right, lower right, at plus and minus size, so
    // size 100 spans 200 units. Normals point to negative z, towards the camera, and the texture's
    // v is 0 at the top edge.
    const float positions[] = {-size, -size, 0, -size, size, 0, size, size, 0, size, -size, 0};
    const float normals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    const float uvs[] = {0, 1, 0, 0, 1, 0, 1, 1};
    const uint16_t clockwiseIndices[] = {0, 1, 2, 0, 2, 3};
    // Swapping the last two indices of each triangle reverses its winding and keeps its area: 0,
    // 1, 2 becomes 0, 2, 1.
    const uint16_t otherIndices[] = {0, 2, 1, 0, 3, 2};
    CModel& model = AddMesh(parent, 4, positions, normals, uvs, 2, clockwise ? clockwiseIndices : otherIndices);
    material = FindMaterial(model);
    model.SetPositionXYZ(0, 0, z);
    return model;
}

CModel& DrawnPresentation::AddMesh(CAsset& parent, int32_t vertexCount, const float* positions, const float* normals,
                                   const float* uvs, int32_t triangleCount, const uint16_t* indices)
{
    CModel& model = tree_.Add<CModel>(parent, kTypeModel);
    model.SetPositions(vertexCount, positions);
    model.SetNormals(vertexCount, normals);
    model.SetTexCoords(vertexCount, uvs);
    model.AddTriangles(triangleCount, indices);
    // The tree owns the material but gets no parent for it, because the model takes it through
    // AddSubset instead. The subset starts at triangle 0 and covers the whole mesh.
    auto made = MakeComponent<CMaterial>(kTypeMaterial);
    made->SetSubsetIndex(0);
    model.AddSubset(&tree_.Adopt(std::move(made), nullptr), 0, triangleCount);
    model.Commit();
    return model;
}

CMaterial* DrawnPresentation::FindMaterial(CModel& model)
{
    return model.FindMeshEntry(0);
}

PixelImage DrawnPresentation::Draw()
{
    tree_.Run();
    context_->Present();
    // The second frame is the one read back; it ends in Render, with no Present before the read.
    tree_.Run();
    context_->Render();
    return ReadSurface(*gl_);
}
