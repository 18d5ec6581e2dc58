#include "tests/support/DrawnPresentation.h"

#include "Core/Render2/GLExtensionProbe.h"
#include "Core/Utility/ComponentTypeCode.h"

#include <vector>

namespace {
const uint8_t kOption = 0;
constexpr uint32_t kTextureSide = 64;
}  // namespace

void DrawnPresentation::SetUp()
{
    UseSoftwareGL();
    gl_ = std::make_unique<GLContext>(GLTarget::Headless(kWidth, kHeight));
    ASSERT_TRUE(gl_->Open()) << gl_->LastFailure().detail;
    GLExtensionProbe::Probe(gl_->ExtensionString());
    context_ = std::make_unique<GLRenderContext>(&kOption);
    context_->Open(nullptr, kWidth, kHeight);
    const Rect viewport{0, 0, kWidth, kHeight};
    context_->SetViewport(&viewport);
    context_->SetBackgroundColor(0.0f, 0.0f, 0.0f);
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

CMaterial& DrawnPresentation::AddGlowingSquare(CAsset& parent, float z, float size, const Color& color)
{
    CMaterial* material = nullptr;
    AddSquare(parent, z, size, material);
    *material->GetDiffuse() = color;
    material->SetEmissivePower(100.0f);
    return *material;
}

CImage& DrawnPresentation::AddTexture(CMaterial& material, Rgba leftRgb, Rgba rightRgb)
{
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
    CModel& model = tree_.Add<CModel>(parent, kTypeModel);
    const float positions[] = {-size, -size, 0, -size, size, 0, size, size, 0, size, -size, 0};
    const float normals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    const float uvs[] = {0, 1, 0, 0, 1, 0, 1, 1};
    const uint16_t clockwiseIndices[] = {0, 1, 2, 0, 2, 3};
    const uint16_t otherIndices[] = {0, 2, 1, 0, 3, 2};
    const uint16_t* indices = clockwise ? clockwiseIndices : otherIndices;
    model.SetPositions(4, positions);
    model.SetNormals(4, normals);
    model.SetTexCoords(4, uvs);
    model.AddTriangles(2, indices);
    auto made = MakeComponent<CMaterial>(kTypeMaterial);
    made->SetSubsetIndex(0);
    material = &tree_.Adopt(std::move(made), nullptr);
    model.AddSubset(material, 0, 2);
    model.Commit();
    model.SetPositionXYZ(0, 0, z);
    return model;
}

PixelImage DrawnPresentation::Draw()
{
    tree_.Run();
    context_->Present();
    tree_.Run();
    context_->Render();
    return ReadSurface(*gl_);
}
