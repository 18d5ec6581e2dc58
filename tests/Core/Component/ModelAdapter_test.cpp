/*
 * Asks the component factory for a model's adapter, builds a mesh and two subsets through it, and
 * then compares what the adapter reports with what the model's own buffer holds.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Material.h"
#include "Core/Component/MaterialAdapter.h"
#include "Core/Component/Model.h"
#include "Core/Component/ModelAdapter.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/MakeComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
TEST(ModelAdapter, TheFactoryWrapsAModelAndTheAdapterReachesItsBuffer)
{
    auto model = MakeComponent<CModel>(kTypeModel);
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    CComponentAdapter* made = nullptr;
    CComponentFactory::Instance().CreateAdapter(model.get(), &made);
    // Ownership is taken before the first assertion, which returns from the test when it fails, so
    // the adapter is freed then too.
    std::unique_ptr<CComponentAdapter> owned(made);
    auto* adapter = dynamic_cast<CModelAdapter*>(made);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetModel(), model.get());

    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[] = {0, 1, 2};
    adapter->SetPositions(3, positions);
    adapter->AddTriangles(1, indices);
    CMaterialAdapter materialAdapter(material.get());
    adapter->AddSubset(&materialAdapter, 0, 1);
    // The subset starts at triangle 1 and has 4 triangles, so its index count is 4 * 3 = 12,
    // though the mesh has one triangle.
    adapter->AddDefaultSubset(1, 4);
    adapter->BuildMesh();
    EXPECT_EQ(&adapter->GetMesh(), &model->GetModelBuffer().GetMesh());
    EXPECT_EQ(adapter->GetMesh().VertexCount(), 3);
    EXPECT_EQ(adapter->GetSubsetCount(), 2);
    EXPECT_EQ(adapter->GetSubsetFirstTriangle(1), 1);
    EXPECT_EQ(adapter->GetSubsetIndexCount(1), 12);
    EXPECT_EQ(adapter->GetSubsetIndexCount(2), 0);
    EXPECT_EQ(material->GetParent(), model.get());

    adapter->SetSubsetMaterial(1, &materialAdapter);
    EXPECT_EQ(model->GetModelBuffer().GetSubsets()[1].Material, material.get());
    int32_t kind = 0, size = -1;
    std::unique_ptr<uint8_t[]> data;
    adapter->GetSource(kind, size, data);
    EXPECT_EQ(kind, 0x10000001);
    EXPECT_EQ(size, 0);
    // AddSubset made the material a child of the model, and the material's holder is destroyed
    // first.
    model->RemoveAllChildren(false);
}
} // namespace
