/*
 * Checks an axis-aligned box held as a minimum and a maximum corner. An empty box has its minimum
 * at FLT_MAX and its maximum at -FLT_MAX, so the first point included becomes both corners.
 * Merging with an empty box changes nothing, and a transform yields the axis-aligned box around
 * the transformed corners.
 */
#include "Core/Utility/BoundingBox.h"

#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

TEST(BoundingBoxTest, EmptyBoxHasTheExtremeCorners)
{
    BoundingBox box;
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(box.GetMin(), Vector3(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(box.GetMax(), Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    box.Include(Vector3(1, 2, 3));
    EXPECT_FALSE(box.IsEmpty());
    EXPECT_EQ(box.GetMin(), Vector3(1, 2, 3));
    EXPECT_EQ(box.GetMax(), Vector3(1, 2, 3));
    box.Reset();
    EXPECT_TRUE(box.IsEmpty());
}

TEST(BoundingBoxTest, TwoPointsSpanTheBoxInAnyOrder)
{
    const BoundingBox box(Vector3(4, -1, 3), Vector3(-2, 5, 3));
    // Corners are sorted per axis: the minimum takes x from the second point and y from the first.
    // A box may be flat, as in z here.
    EXPECT_EQ(box.GetMin(), Vector3(-2, -1, 3));
    EXPECT_EQ(box.GetMax(), Vector3(4, 5, 3));
    EXPECT_EQ(box.GetCenter(), Vector3(1, 2, 3));
}

TEST(BoundingBoxTest, MergeWithEmptyBoxes)
{
    const BoundingBox box(Vector3(-1, -2, -3), Vector3(1, 2, 3));
    BoundingBox merged = box;
    merged.Merge(BoundingBox());
    EXPECT_EQ(merged.GetMin(), box.GetMin());
    EXPECT_EQ(merged.GetMax(), box.GetMax());

    BoundingBox empty;
    empty.Merge(box);
    EXPECT_EQ(empty.GetMin(), box.GetMin());
    EXPECT_EQ(empty.GetMax(), box.GetMax());

    BoundingBox grown = box;
    grown.Merge(BoundingBox(Vector3(0, 0, 0), Vector3(5, 1, -7)));
    // The second box spans z from -7 to 0, so it supplies the lowest z and, with its 5, the
    // highest x.
    EXPECT_EQ(grown.GetMin(), Vector3(-1, -2, -7));
    EXPECT_EQ(grown.GetMax(), Vector3(5, 2, 3));
}

TEST(BoundingBoxTest, TransformCoversTheTurnedCorners)
{
    BoundingBox box(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    Matrix4x4 turn;
    // A turn by 45 degrees about y swings the corners, which lie sqrt(2) from that axis, onto the
    // x and z axes. The box grows to 1.414 there and keeps its height.
    turn.Rotate(EulerRotation(0, std::numbers::pi_v<float> / 4, 0));
    box.Transform(turn);
    const float reach = std::sqrt(2.0f);
    EXPECT_NEAR(box.GetMax().X(), reach, 1e-5f);
    EXPECT_NEAR(box.GetMin().X(), -reach, 1e-5f);
    EXPECT_NEAR(box.GetMax().Z(), reach, 1e-5f);
    EXPECT_NEAR(box.GetMin().Z(), -reach, 1e-5f);
    EXPECT_NEAR(box.GetMax().Y(), 1, 1e-5f);
    EXPECT_NEAR(box.GetMin().Y(), -1, 1e-5f);
}

TEST(BoundingBoxTest, TransformUsesEveryCorner)
{
    // A shear: x' = x - y, y' = y + z, z' = z + x. The extremes of x' lie on
    // corners other than min and max.
    BoundingBox box(Vector3(0, 0, 0), Vector3(1, 2, 3));
    Matrix4x4 shear;
    // The first index selects the source axis and the second the result, so At(1, 0) = -1 puts -y
    // into x'.
    shear.At(1, 0) = -1;
    shear.At(2, 1) = 1;
    shear.At(0, 2) = 1;
    box.Transform(shear);
    // The lowest x' is 0 - 2 at x = 0, y = 2; the highest y' is 2 + 3.
    EXPECT_EQ(box.GetMin(), Vector3(-2, 0, 0));
    EXPECT_EQ(box.GetMax(), Vector3(1, 5, 4));
}

TEST(BoundingBoxTest, EmptyBoxStaysEmptyUnderTransform)
{
    BoundingBox box;
    Matrix4x4 m;
    m.Translate(1, 2, 3);
    box.Transform(m);
    EXPECT_TRUE(box.IsEmpty());
}

} // namespace
