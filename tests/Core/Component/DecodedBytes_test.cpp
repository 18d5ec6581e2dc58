// What each kind of decoded library item reports it takes in memory: the
// presentation's budget adds these up.
#include "Core/Component/BehaviorBuffer.h"
#include "Core/Component/ImageBuffer.h"
#include "Core/Component/KeyCurve.h"
#include "Core/Component/ModelBuffer.h"

#include <gtest/gtest.h>

#include <vector>

// The checks after filling are lower bounds, so a buffer may also count spare capacity or
// bookkeeping.
TEST(DecodedBytes, GrowWithWhatEachBufferHolds)
{
    CModelBuffer model;
    EXPECT_EQ(model.GetDecodedBytes(), 0u);
    const std::vector<ModelVertex> vertices(1000);
    const std::vector<uint16_t> indices(3000);
    model.SetMesh(3000, indices.data(), 1000, vertices.data());
    // The indices alone make 6000 bytes, two for each of 3000.
    EXPECT_GE(model.GetDecodedBytes(), 1000 * sizeof(ModelVertex) + 3000 * sizeof(uint16_t));

    CImageBuffer image;
    EXPECT_EQ(image.GetDecodedBytes(), 0u);
    image.AllocateSource(256, 128);
    // Four bytes a pixel: 256 by 128 gives 131072.
    EXPECT_GE(image.GetDecodedBytes(), 256u * 128u * 4u);

    CKeyCurve curve;
    EXPECT_EQ(curve.GetDecodedBytes(), 0u);
    // The keys are all default-made, yet each one must count.
    for (int32_t i = 0; i < 50; ++i)
        curve.InsertKey(new CAnimationKey);
    EXPECT_GE(curve.GetDecodedBytes(), 50 * sizeof(CAnimationKey));

    CBehaviorBuffer behavior;
    EXPECT_EQ(behavior.GetDecodedBytes(), 0u);
    behavior.SetScriptText(WideString(u"function go() {}"));
    // The script has 16 characters, so at least 32 bytes without a terminator.
    EXPECT_GE(behavior.GetDecodedBytes(), 16 * sizeof(char16_t));
}
