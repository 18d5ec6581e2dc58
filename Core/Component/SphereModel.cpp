/*
 * Builds a sphere mesh by subdividing an icosahedron and pushing its points out to radius 0.5.
 * Generate clamps the subdivision count, has the grid place its points, then emits one vertex per
 * point and two triangles per grid cell. Both emitters rely on the same numbering: five strips, a
 * copy of the first strip, then the north and south poles. Place must run first, since the
 * vertices are read from what it stored.
 */
#include "Core/Component/SphereModel.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kEpsilon = 1.1920929e-7f;
constexpr double kPi = 3.14159265359;
constexpr double kTwoPi = 6.28318530718;

// A point on the sphere of radius 0.5 in the direction (a, b, c).
Vector3 SetDirection(float a, float b, float c)
{
    const Vector3 p(a, b, c);
    const float length = p.Length();
    if (p.LengthSquared() > kEpsilon && length > kEpsilon)
        return p * (1.0f / (2.0f * length));
    return Vector3();
}

// The point t of the way from A to B, pushed out onto the sphere.
Vector3 Interpolate(const Vector3& a, const Vector3& b, float t)
{
    const Vector3 p = a + (b - a) * t;
    // A point at the origin has no direction, so it is returned unscaled rather than divided by
    // zero.
    if (p.LengthSquared() == 0.0f)
        return p;
    return p * (1.0f / (2.0f * p.Length()));
}

// The five strips of the unfolded icosahedron, each two triangles wide and
// s rows high, plus a sixth copy of the first to close the texture seam.
class SphereGrid {
public:
    // With s = 2 a strip holds 2 rows of 4 columns, 8 points; six strips and two poles make 50.
    explicit SphereGrid(int32_t s)
        : s_(s), m_(2 * s), n_(2 * s * s), count_(12 * s * s + 2), points_(static_cast<size_t>(count_))
    {
    }

    int32_t Index(int32_t strip, int32_t r, int32_t c) const noexcept { return strip * n_ + r * m_ + c; }
    // Wraps strip 5 to strip 0, while Index does not: placing reads the real first strip, and
    // triangles reach the seam copy.
    Vector3& G(int32_t strip, int32_t r, int32_t c) { return points_[static_cast<size_t>(Index(strip % 5, r, c))]; }
    int32_t North() const noexcept { return count_ - 2; }
    int32_t South() const noexcept { return count_ - 1; }

    void Place();
    void AddTriangles(PrimitiveMesh& mesh) const;
    void AddVertices(PrimitiveMesh& mesh) const;

private:
    // The corner r, c of a cell of strip k, reaching into strip k + 1 (the
    // seam copy after the last strip) or onto a pole past the grid.
    int32_t CellCorner(int32_t k, int32_t r, int32_t c) const noexcept;

    int32_t s_;
    int32_t m_;
    int32_t n_;
    int32_t count_;
    std::vector<Vector3> points_;
};

void SphereGrid::Place()
{
    const float s = static_cast<float>(s_);
    const double upper = std::sin(1.0471975511966667);
    const double lower = std::sin(2.0943951023933334);
    for (int32_t k = 0; k < 5; ++k) {
        const double phi = k * 1.256637061436;
        G(k, 0, 0) = SetDirection(static_cast<float>(std::sin(phi) * upper), 0.44f,
                                  static_cast<float>(std::cos(phi) * upper));
        G(k, 0, s_) = SetDirection(static_cast<float>(std::sin(phi + 0.628318530718) * lower), -0.44f,
                                   static_cast<float>(std::cos(phi + 0.628318530718) * lower));
    }
    points_[static_cast<size_t>(North())] = SetDirection(0.0f, 1.0f, 0.0f);
    points_[static_cast<size_t>(South())] = SetDirection(0.0f, -1.0f, 0.0f);
    const Vector3 north = points_[static_cast<size_t>(North())];
    const Vector3 south = points_[static_cast<size_t>(South())];
    for (int32_t k = 0; k < 5; ++k) {
        const Vector3 u = G(k, 0, 0);
        const Vector3 l = G(k, 0, s_);
        const Vector3 nextU = G(k + 1, 0, 0);
        // Edges: row 0 runs from the upper corner through the lower one to the south pole, column
        // 0 climbs to the north pole, and column s joins the lower corner to the next strip's
        // upper one.
        for (int32_t j = 1; j < s_; ++j) {
            const float t = static_cast<float>(j) / s;
            G(k, 0, j) = Interpolate(u, l, t);
            G(k, 0, s_ + j) = Interpolate(l, south, t);
            G(k, j, 0) = Interpolate(u, north, t);
            G(k, j, s_) = Interpolate(l, nextU, t);
        }
    }
    // Needs the edges of all five strips, because inner points are interpolated between this
    // strip's edges and the next one's.
    for (int32_t k = 0; k < 5; ++k) {
        for (int32_t c = 1; c < s_; ++c) {
            const float t = static_cast<float>(c) / s;
            G(k, c, c) = Interpolate(G(k, 0, 0), G(k + 1, 0, 0), t);
            G(k, c, s_ + c) = Interpolate(G(k, 0, s_), G(k + 1, 0, s_), t);
        }
        for (int32_t r = 1; r <= s_ - 2; ++r) {
            // Walks lines parallel to the cell diagonals. With s = 3, r = 1, c = 1, t is 1/2 and
            // G(k, 1, 2) is interpolated halfway between G(k, 0, 1) and G(k, 2, 3).
            for (int32_t c = 1; c <= s_ - r - 1; ++c) {
                const float t = static_cast<float>(c) / static_cast<float>(s_ - r);
                G(k, c, r + c) = Interpolate(G(k, 0, r), G(k, s_ - r, s_), t);
                G(k, c, s_ + r + c) = Interpolate(G(k, 0, s_ + r), G(k + 1, 0, s_ + r), t);
                G(k, r + c, c) = Interpolate(G(k, r, 0), G(k + 1, r, 0), t);
                G(k, r + c, s_ + c) = Interpolate(G(k, r, s_), G(k + 1, 0, s_ - r), t);
            }
        }
    }
    // Copied last so that the seam copy gets finished positions; its points differ from the first
    // strip's in u alone.
    std::copy(points_.begin(), points_.begin() + n_, points_.begin() + 5 * n_);
}

int32_t SphereGrid::CellCorner(int32_t k, int32_t r, int32_t c) const noexcept
{
    // Row s and column 2s are not stored, being edges of the next strip or poles. With s = 2, the
    // corner r = 1, c = 4 is column 3 in row 0 of strip k + 1.
    if (c == m_)
        return r == 0 ? South() : Index(k + 1, 0, m_ - r);
    if (r == s_) {
        if (c == 0)
            return North();
        if (c <= s_)
            return Index(k + 1, s_ - c, 0);
        return Index(k + 1, 0, c - s_);
    }
    return Index(k, r, c);
}

void SphereGrid::AddTriangles(PrimitiveMesh& mesh) const
{
    for (int32_t k = 0; k < 5; ++k)
        for (int32_t r = 0; r < s_; ++r)
            for (int32_t c = 0; c < m_; ++c) {
                const int32_t a = CellCorner(k, r, c);
                const int32_t b = CellCorner(k, r, c + 1);
                const int32_t d = CellCorner(k, r + 1, c + 1);
                const int32_t e = CellCorner(k, r + 1, c);
                mesh.AddTriangle(a, b, d, 1);
                mesh.AddTriangle(d, e, a, 1);
            }
}

void SphereGrid::AddVertices(PrimitiveMesh& mesh) const
{
    const int32_t half = count_ / 2;
    for (int32_t i = 0; i < count_; ++i) {
        const Vector3& p = points_[static_cast<size_t>(i)];
        float u = 0.5f;
        float v = i == South() ? 1.0f : 0.0f;
        if (i != North() && i != South()) {
            const double x = p.X();
            const double y = p.Y();
            const double z = p.Z();
            const double a = std::atan(x / z);
            double longitude = a;
            if (z < 0)
                longitude = a + kPi;
            else if (x < 0)
                longitude = a + kTwoPi;
            double f = longitude * 0.15915494309188485;
            // In the later strips a longitude that has passed zero counts on past a full turn, so
            // u does not jump back. The first strip's corner at longitude 0 has u = 1.1, its seam
            // copy u = 0.1.
            if (i > half && longitude < kPi)
                f += 1.0;
            u = static_cast<float>(static_cast<double>(1.1f) - f);
            const double length = std::sqrt(x * x + y * y + z * z);
            const double cosine = length > 0 ? std::clamp(y / length, -1.0, 1.0) : 1.0;
            v = static_cast<float>(std::acos(cosine) * 0.3183098861837697);
        }
        mesh.AddVertex(p.X(), p.Y(), p.Z(), u, v);
    }
}
} // namespace

PrimitiveMesh CSphereModel::Generate(int32_t parameter)
{
    // A parameter of 0 or less gives the plain icosahedron, 14 vertices and 20 triangles; 57 gives
    // 38990 vertices.
    SphereGrid grid(std::clamp(parameter, 1, 57));
    grid.Place();
    PrimitiveMesh mesh;
    grid.AddVertices(mesh);
    grid.AddTriangles(mesh);
    return mesh;
}

void CSphereModel::BuildGeometry(const int32_t* first, const int32_t* second)
{
    BuildPrimitive(*this, kModelKindSphere, first, second, Generate(PrimitiveParameter(first)));
}
