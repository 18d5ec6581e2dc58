#pragma once
// Three rotation angles about X, Y and Z, held in radians. The vector's Get
// and Set work in degrees on a rotation; the component accessors, the
// arithmetic and the text forms work on the radians.
#include "Core/Utility/Vector3.h"

class EulerRotation : public Vector3 {
public:
    static constexpr float kDegreesToRadians = 0.017453292f;
    static constexpr float kRadiansToDegrees = 57.29578f;

    EulerRotation() noexcept = default;
    EulerRotation(float x, float y, float z) noexcept : Vector3(x, y, z) {}
    EulerRotation(const EulerRotation& other) noexcept : Vector3(other) {}
    ~EulerRotation() override = default;

    EulerRotation& operator=(const EulerRotation& other) noexcept
    {
        Vector3::operator=(other);
        return *this;
    }
    using Vector3::operator=;

    void Get(float& x, float& y, float& z) const noexcept override { GetDegrees(x, y, z); }
    void Set(float x, float y, float z) noexcept override { SetDegrees(x, y, z); }

    bool Equals(const EulerRotation& other) const noexcept { return Vector3::operator==(other); }

    void SetXDegrees(float degrees) noexcept { SetX(degrees * kDegreesToRadians); }
    void SetYDegrees(float degrees) noexcept { SetY(degrees * kDegreesToRadians); }
    void SetZDegrees(float degrees) noexcept { SetZ(degrees * kDegreesToRadians); }
    void SetXRadians(float radians) noexcept { SetX(radians); }
    void SetYRadians(float radians) noexcept { SetY(radians); }
    void SetZRadians(float radians) noexcept { SetZ(radians); }
    float GetXDegrees() const noexcept { return X() * kRadiansToDegrees; }
    float GetYDegrees() const noexcept { return Y() * kRadiansToDegrees; }
    float GetZDegrees() const noexcept { return Z() * kRadiansToDegrees; }
    float GetXRadians() const noexcept { return X(); }
    float GetYRadians() const noexcept { return Y(); }
    float GetZRadians() const noexcept { return Z(); }

    void GetDegrees(float& x, float& y, float& z) const noexcept;
    void SetDegrees(float x, float y, float z) noexcept;
    void GetRadians(float& x, float& y, float& z) const noexcept;
    void SetRadians(float x, float y, float z) noexcept;

    // The angles that turn +Z toward the direction (which need not be
    // normalized): pitch about X, yaw about Y, no roll.
    void LookAt(const Vector3& direction) noexcept;
};
