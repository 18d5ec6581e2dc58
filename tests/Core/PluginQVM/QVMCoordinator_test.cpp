/*
 * Sends a primitive model through the coordinator's write and read calls once for each model MIME
 * type. The bytes go from the sink straight into a reader and then into an empty model, which must
 * end up with the same kind of source and as many indices as the one written.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Model.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"
#include "IO/DataOutputStream.h"
#include "IO/MemoryBlockStream.h"
#include "tests/support/MakeComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Both model MIME types reach the model-file interpreter through the
// coordinator, which wraps the model in its adapter.
TEST(QVMCoordinator, AModelAssetWritesAndReadsByMimeType)
{
    for (const char16_t* mimeType : {u"model/x-qv-model-qx", u"model/x-qv-model-qj"}) {
        CModel* made = nullptr;
        ASSERT_EQ(CComponentFactory::Instance().CreatePrimitiveModel(kTestPlayerId, kTestPresentationId, &made, 3, 7, 0),
                  S_OK);
        // The factory returns a raw pointer through its out parameter; the test owns it from here.
        std::unique_ptr<CModel> cone(made);
        MemoryBlockStream sink;
        DataOutputStream output(&sink);
        ASSERT_EQ(UCXCoordinator::Instance().WriteAsset(&output, mimeType, cone.get(), nullptr), S_OK);
        const unsigned char* data = nullptr;
        uint32_t size = 0;
        sink.GetBuffer(&data, &size);

        auto target = MakeComponent<CModel>(kTypeModel);
        BufferedMemoryReader memory;
        memory.SetBuffer(data, size);
        DataInputStream input(&memory);
        ASSERT_EQ(UCXCoordinator::Instance().ReadAsset(&input, mimeType, u"", target.get(), nullptr), S_OK);
        // Primitive type 3 comes back as kind 0x20000020. Equal index counts show that the mesh
        // was rebuilt with the same parameters.
        EXPECT_EQ(target->GetModelBuffer().GetSourceRecord().KindCode, 0x20000020);
        EXPECT_EQ(target->GetModelBuffer().GetMesh().IndexCount(), cone->GetModelBuffer().GetMesh().IndexCount());
    }
}
} // namespace
