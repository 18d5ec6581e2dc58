#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/DrawnPresentation.h"
#include "tests/support/MakeComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// What the render pass keeps of a model between frames must follow every
// change to the model's mesh and materials: a square drawn once, changed,
// and drawn again shows the change in the next frame.
namespace {

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kSceneBlue{0, 0, 255, 255};

class DrawnChange;

struct ChangeCase {
    const char* name;
    std::function<void(DrawnChange&, CModel&, CMaterial&)> change;
    Rgba inside;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class DrawnChange : public DrawnPresentation, public ::testing::WithParamInterface<ChangeCase> {
public:
    ComponentTree& Tree() { return tree_; }
};

void MakeGlow(CMaterial& material, const Color& color)
{
    *material.GetDiffuse() = color;
    material.SetEmissivePower(100.0f);
}

// The square moved far off to the side, committed as a script builds it.
void CommitSquareAside(CModel& model)
{
    const float positions[] = {900, -100, 0, 900, 100, 0, 1100, 100, 0, 1100, -100, 0};
    const float normals[] = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    model.SetPositions(4, positions);
    model.SetNormals(4, normals);
    model.AddTriangles(2, indices);
    model.Commit();
}

const ChangeCase kChanges[] = {
    {"a new mesh is committed", [](DrawnChange&, CModel& model, CMaterial&) { CommitSquareAside(model); },
     kSceneBlue},
    {"a material for the subset is attached",
     [](DrawnChange& test, CModel& model, CMaterial& first) {
         model.RemoveChild(&first);
         MakeGlow(test.Tree().Add<CMaterial>(model, kTypeMaterial), Color(0.0f, 1.0f, 0.0f, 1.0f));
     },
     kGreen},
    {"the subset's material is mapped anew",
     [](DrawnChange& test, CModel& model, CMaterial&) {
         // Not a child of the model: only the mapping changes.
         CMaterial& other = test.Tree().Adopt(MakeComponent<CMaterial>(kTypeMaterial), nullptr);
         MakeGlow(other, Color(0.0f, 1.0f, 0.0f, 1.0f));
         model.SetMeshEntry(0, &other);
     },
     kGreen},
    {"the material's colour is written in place",
     [](DrawnChange&, CModel&, CMaterial& material) { *material.GetDiffuse() = Color(0.0f, 1.0f, 0.0f, 1.0f); },
     kGreen},
};

TEST_P(DrawnChange, ShowsInTheNextFrame)
{
    CLayer& layer = AddLayer();
    CMaterial* material = nullptr;
    CModel& model = AddSquare(layer, 0.0f, 100.0f, material);
    MakeGlow(*material, Color(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(CheckRegion(Draw(), kInsideX, kInsideY, kInside, kInside, kRed), "");
    GetParam().change(*this, model, *material);
    EXPECT_EQ(CheckRegion(Draw(), kInsideX, kInsideY, kInside, kInside, GetParam().inside), "");
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnChange, ::testing::ValuesIn(kChanges));

}  // namespace
