/*
 * Moves the three angles in and out together in degrees or radians, and aims the rotation along a
 * direction.
 */
#include "Core/Utility/EulerRotation.h"

#include <cmath>

void EulerRotation::GetDegrees(float& x, float& y, float& z) const noexcept
{
    x = GetXDegrees();
    y = GetYDegrees();
    z = GetZDegrees();
}

void EulerRotation::SetDegrees(float x, float y, float z) noexcept
{
    SetXDegrees(x);
    SetYDegrees(y);
    SetZDegrees(z);
}

void EulerRotation::GetRadians(float& x, float& y, float& z) const noexcept
{
    x = X();
    y = Y();
    z = Z();
}

void EulerRotation::SetRadians(float x, float y, float z) noexcept
{
    SetX(x);
    SetY(y);
    SetZ(z);
}

void EulerRotation::LookAt(const Vector3& d) noexcept
{
    const float horizontal = std::sqrt(d.X() * d.X() + d.Z() * d.Z());
    // Negated because a positive pitch tips +Z downward: straight up, (0, 1, 0), gives a pitch of
    // -pi/2.
    SetX(-std::atan2(d.Y(), horizontal));
    SetY(std::atan2(d.X(), d.Z()));
    SetZ(0.0f);
}
