#pragma once
// A 4 x 4 transform in row-major order used with row vectors: a point is the
// row (x, y, z, 1) times the matrix, the translation sits in the last row,
// and A * B applies A first, then B.
#include <cstdint>

class Vector3;
class EulerRotation;

class Matrix4x4 {
public:
    Matrix4x4() noexcept { SetIdentity(); }
    explicit Matrix4x4(const float elements[16]) noexcept;
    Matrix4x4(const Matrix4x4& other) noexcept = default;
    Matrix4x4& operator=(const Matrix4x4& other) noexcept = default;

    bool operator==(const Matrix4x4& other) const noexcept;
    bool operator!=(const Matrix4x4& other) const noexcept { return !(*this == other); }
    Matrix4x4& operator+=(const Matrix4x4& other) noexcept;
    Matrix4x4& operator-=(const Matrix4x4& other) noexcept;
    Matrix4x4& operator*=(const Matrix4x4& other) noexcept;
    Matrix4x4 operator+(const Matrix4x4& other) const noexcept;
    Matrix4x4 operator-(const Matrix4x4& other) const noexcept;
    Matrix4x4 operator*(const Matrix4x4& other) const noexcept;

    // Row and column 0 to 3, unchecked.
    float Get(int32_t row, int32_t column) const noexcept { return m_[4 * row + column]; }
    float& At(int32_t row, int32_t column) noexcept { return m_[4 * row + column]; }

    void SetZero() noexcept
    {
        for (float& element : m_)
            element = 0.0f;
    }
    // Inline: every matrix made starts as the identity.
    void SetIdentity() noexcept
    {
        SetZero();
        m_[0] = m_[5] = m_[10] = m_[15] = 1.0f;
    }
    void Transpose() noexcept;
    // Each appends its step: this = this * step.
    void Translate(float x, float y, float z) noexcept;
    void Translate(const Vector3& offset) noexcept;
    void Rotate(const EulerRotation& rotation) noexcept;
    void Scale(const Vector3& factors) noexcept;
    // The product Scale(scale), Translate(-scale * pivot), Rotate(rotation),
    // Translate(position) on the identity, built without the four products
    // of whole matrices: a scene node's local transform, for every node
    // that moves.
    static Matrix4x4 ScaledRotatedPlaced(const Vector3& scale, const Vector3& pivot, const EulerRotation& rotation,
                                         const Vector3& position) noexcept;

    float Determinant() const noexcept;
    // Inverts an affine matrix and answers 1 / determinant of its linear
    // part; answers 0 and leaves the matrix as it is when it is not affine or
    // is singular.
    float Invert() noexcept;
    bool IsIdentity() const noexcept;

private:
    float m_[16];
};
