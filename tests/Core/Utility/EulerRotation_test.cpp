/*
 * Checks the rotation that stores three angles in radians on top of Vector3. Set and Get work in
 * degrees even through a Vector3 reference, while the components, text and assignment stay in
 * radians. LookAt derives the X and Y angles from a direction.
 */
#include "Core/Utility/EulerRotation.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

TEST(EulerRotationTest, VectorGetAndSetWorkInDegreesOnARotation)
{
    EulerRotation rotation;
    // The calls go through the base type on purpose: Set(90, 0, 0) must still store about 1.5708.
    Vector3& asVector = rotation;
    asVector.Set(90, 0, 0);
    EXPECT_NEAR(asVector.X(), 1.5707964f, 1e-6f);
    float x, y, z;
    asVector.Get(x, y, z);
    EXPECT_NEAR(x, 90.0f, 1e-4f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
}

TEST(EulerRotationTest, DegreeFactorsAreThoseFloats)
{
    EulerRotation rotation;
    rotation.SetXDegrees(1);
    rotation.SetYDegrees(180);
    rotation.SetZRadians(1);
    // Compared exactly, so the conversion must multiply by these very float factors; another
    // precision could change the last bits.
    EXPECT_EQ(rotation.GetXRadians(), 0.017453292f);
    EXPECT_EQ(rotation.GetYRadians(), 180 * 0.017453292f);
    EXPECT_EQ(rotation.GetZDegrees(), 57.29578f);
    rotation.SetDegrees(10, 20, 30);
    float x, y, z;
    rotation.GetRadians(x, y, z);
    EXPECT_EQ(x, 10 * 0.017453292f);
    EXPECT_EQ(y, 20 * 0.017453292f);
    EXPECT_EQ(z, 30 * 0.017453292f);
    rotation.SetRadians(1, 2, 3);
    rotation.GetDegrees(x, y, z);
    EXPECT_EQ(x, 57.29578f);
    EXPECT_EQ(y, 2 * 57.29578f);
    EXPECT_EQ(z, 3 * 57.29578f);
}

TEST(EulerRotationTest, ComponentsArithmeticAndTextStayInRadians)
{
    EulerRotation rotation(1, 2, 3);
    EXPECT_EQ(rotation.X(), 1.0f);
    // The qualified call runs the base version, which shows that the text is not turned into
    // degrees.
    EXPECT_EQ(rotation.ToString(), rotation.Vector3::ToString());
    EXPECT_EQ(rotation.FromString(WideString(u"0.5 0.25 0.125")), 3);
    EXPECT_EQ(rotation.GetXRadians(), 0.5f);
    EXPECT_TRUE(rotation.Equals(EulerRotation(0.5f, 0.25f, 0.125f)));
    EXPECT_FALSE(rotation.Equals(EulerRotation(0.5f, 0.25f, 0.0f)));
}

TEST(EulerRotationTest, AssignmentCopiesTheRadians)
{
    EulerRotation rotation;
    rotation = Vector3(1, 2, 3);
    EXPECT_EQ(rotation.GetYRadians(), 2.0f);
    EulerRotation copy(rotation);
    EXPECT_TRUE(copy.Equals(rotation));
}

TEST(EulerRotationTest, LookAtTurnsPlusZTowardTheDirection)
{
    struct Case {
        Vector3 direction;
        float x, y;
    } cases[] = {
        {Vector3(0, 0, 1), 0, 0},
        {Vector3(1, 0, 0), 0, kHalfPi},
        {Vector3(0, 1, 0), -kHalfPi, 0},
        {Vector3(0, 0, -5), 0, std::numbers::pi_v<float>},
        {Vector3(3, 0, 3), 0, kHalfPi / 2},
    };
    for (const Case& c : cases) {
        // Starting from 9 in every component shows that LookAt overwrites all three, Z with 0. The
        // direction's length does not matter: (3, 0, 3) gives a quarter of pi around Y, and
        // straight up gives minus half pi around X.
        EulerRotation rotation(9, 9, 9);
        rotation.LookAt(c.direction);
        EXPECT_NEAR(rotation.GetXRadians(), c.x, 1e-6f);
        EXPECT_NEAR(rotation.GetYRadians(), c.y, 1e-6f);
        EXPECT_EQ(rotation.GetZRadians(), 0.0f);
    }
}

} // namespace
