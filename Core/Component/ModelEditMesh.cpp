/*
 * Turns edited triangles into shaded geometry, copying a vertex wherever its triangles must not
 * share a normal. Build depends on the order of its steps: coincidence is found before any vertex
 * is split, shade types and face normals are set before the corners are linked and split by them,
 * and vertex normals are summed last over the relinked corners. The steps share EditVertices and
 * EditTriangles and refer to entries by index. The committed arrays are then copied out of the
 * same two lists.
 */
#include "Core/Component/ModelEditMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace {
// How far apart, per axis, two positions may be and still coincide.
constexpr float kCoincidenceTolerance = 1.1920928955078125e-5f;
// Two face normals closer than this (squared) share a vertex when the
// triangles are not smoothed by groups.
constexpr float kFlatNormalTolerance = 0.005f;

// The coarse hash key: the product x * z * y truncated toward zero.
int32_t CoarseKey(const Vector3& p) noexcept
{
    // For example (2, 3, 1.5) gives 9. NaN and out-of-range products are dealt with before the
    // cast, which would be undefined for them.
    const float product = p.X() * p.Z() * p.Y();
    if (std::isnan(product))
        return 0;
    if (product >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (product <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(product);
}

// A finer cell along x inside one coarse key, so large flat meshes (whose
// products are all 0) are not compared pairwise; neighbouring cells are
// searched, so the matches are those of the coarse key alone.
int64_t FineCell(float x) noexcept
{
    if (std::isnan(x))
        return 0;
    // A cell is twice the tolerance wide, so two x values that coincide lie at most one cell
    // apart.
    const double cell = std::floor(static_cast<double>(x) / (2.0 * kCoincidenceTolerance));
    // Keeps the cast within int64_t, with room for the cell - 1 and cell + 1 that
    // FindCoincidentVertices searches.
    constexpr double kLimit = 4.0e18;
    return static_cast<int64_t>(std::clamp(cell, -kLimit, kLimit));
}

bool Coincide(const Vector3& a, const Vector3& b) noexcept
{
    return std::fabs(a.X() - b.X()) <= kCoincidenceTolerance && std::fabs(a.Y() - b.Y()) <= kCoincidenceTolerance &&
           std::fabs(a.Z() - b.Z()) <= kCoincidenceTolerance;
}

// A group of one vertex's triangles that can share a normal. For kind 2 the mask holds the
// smoothing bits common to the group; for kind 1 the normal is that of the triangle that opened
// it. The vertex stays -1 until a copy is made for the group.
struct Variant {
    int32_t vertex = -1;
    int32_t kind = 1;
    int32_t mask = 0;
    Vector3 normal;
};

// The two kinds never match each other, and a kind 2 mask of 0 matches nothing, so such a triangle
// gets a variant of its own.
bool Matches(Variant& existing, const Variant& candidate)
{
    if (existing.kind == 2 && candidate.kind == 2)
        return (existing.mask & candidate.mask) != 0;
    // Between unit normals, a squared distance of 0.005 is an angle of about 4 degrees.
    if (existing.kind == 1 && candidate.kind == 1)
        return (existing.normal - candidate.normal).LengthSquared() < kFlatNormalTolerance;
    return false;
}

// The vertex must be one of the corners, as V2 is returned untested. The caller overwrites the
// corner it gets, so for a triangle naming the vertex twice a second call finds the next one.
int32_t& FirstCornerOf(EditTriangle& triangle, int32_t vertex)
{
    if (triangle.V0 == vertex)
        return triangle.V0;
    if (triangle.V1 == vertex)
        return triangle.V1;
    return triangle.V2;
}
} // namespace

void ModelEditMesh::Clear()
{
    EditVertices.clear();
    EditTriangles.clear();
}

bool ModelEditMesh::HasVertex(int32_t index) const noexcept
{
    return index >= 0 && static_cast<size_t>(index) < EditVertices.size();
}

const Vector3& ModelEditMesh::PositionOf(int32_t index) const
{
    return EditVertices[static_cast<size_t>(index)].Vertex.Position;
}

void ModelEditMesh::Build(const std::vector<ShadeRun>& runs)
{
    FindCoincidentVertices();
    ComputeFaceNormals();
    ApplyShadeTypes(runs);
    LinkCorners();
    SplitVertices();
    ComputeVertexNormals();
}

void ModelEditMesh::FindCoincidentVertices()
{
    std::map<std::pair<int32_t, int64_t>, std::vector<int32_t>> cells;
    std::vector<int32_t> matches;
    for (size_t i = 0; i < EditVertices.size(); ++i) {
        const Vector3& p = EditVertices[i].Vertex.Position;
        const int32_t key = CoarseKey(p);
        const int64_t cell = FineCell(p.X());
        matches.clear();
        for (int64_t near = cell - 1; near <= cell + 1; ++near) {
            auto found = cells.find({key, near});
            if (found == cells.end())
                continue;
            for (int32_t j : found->second)
                if (Coincide(EditVertices[static_cast<size_t>(j)].Vertex.Position, p))
                    matches.push_back(j);
        }
        // In the order the vertices were hashed, as one list per key gives.
        std::sort(matches.begin(), matches.end());
        const auto self = static_cast<int32_t>(i);
        // Only earlier vertices are in the cells so far, so each pair turns up once and is written
        // to both lists here.
        for (int32_t j : matches) {
            EditVertices[static_cast<size_t>(j)].Coincident.push_back(self);
            EditVertices[i].Coincident.push_back(j);
        }
        cells[{key, cell}].push_back(self);
    }
}

void ModelEditMesh::ComputeFaceNormals()
{
    for (EditTriangle& triangle : EditTriangles) {
        // Reset first, so a triangle with a corner outside the vertices does not keep an old
        // normal.
        triangle.FaceNormal = Vector3();
        if (!HasVertex(triangle.V0) || !HasVertex(triangle.V1) || !HasVertex(triangle.V2))
            continue;
        const Vector3& p0 = PositionOf(triangle.V0);
        Vector3 normal = (PositionOf(triangle.V1) - p0).Cross(PositionOf(triangle.V2) - p0);
        normal.Normalize();
        triangle.FaceNormal = normal;
    }
}

void ModelEditMesh::ApplyShadeTypes(const std::vector<ShadeRun>& runs)
{
    size_t next = 0;
    for (const ShadeRun& run : runs) {
        // Runs of 2 and 5 over 4 triangles cover triangles 0-1 and 2-3, and the excess is dropped.
        // Triangles past the last run keep the shade type they had.
        for (int32_t n = 0; n < run.TriangleCount && next < EditTriangles.size(); ++n)
            EditTriangles[next++].ShadeType = run.ShadeType;
        if (next >= EditTriangles.size())
            break;
    }
}

void ModelEditMesh::LinkCorners()
{
    for (EditVertex& vertex : EditVertices)
        vertex.TriangleRefs.clear();
    for (size_t t = 0; t < EditTriangles.size(); ++t) {
        const EditTriangle& triangle = EditTriangles[t];
        TriangleRef ref;
        ref.Triangle = static_cast<int32_t>(t);
        ref.Kind = triangle.ShadeType != 0 ? 2 : 1;
        for (int32_t corner : {triangle.V0, triangle.V1, triangle.V2})
            if (HasVertex(corner))
                EditVertices[static_cast<size_t>(corner)].TriangleRefs.push_back(ref);
    }
}

void ModelEditMesh::SplitVertices()
{
    // Kept apart until the loop ends, because growing EditVertices could move its elements and
    // leave refs dangling.
    std::vector<EditVertex> added;
    const size_t existing = EditVertices.size();
    std::vector<Variant> variants;
    for (size_t i = 0; i < existing; ++i) {
        std::vector<TriangleRef>& refs = EditVertices[i].TriangleRefs;
        variants.clear();
        for (size_t n = 0; n < refs.size(); ++n) {
            TriangleRef& ref = refs[n];
            const EditTriangle& triangle = EditTriangles[static_cast<size_t>(ref.Triangle)];
            Variant candidate{-1, ref.Kind, triangle.Smoothing, triangle.FaceNormal};
            ref.Variant = 0;
            if (n == 0) {
                variants.push_back(candidate);
                continue;
            }
            bool matched = false;
            // The first match wins, and ref.Variant counts the variants passed over. With kind 2
            // masks 1, 3 and 2, the second triangle joins variant 0 and narrows its mask to 1 & 3
            // = 1; the third finds 1 & 2 = 0 and opens variant 1.
            for (Variant& variant : variants) {
                if (Matches(variant, candidate)) {
                    if (variant.kind == 2)
                        variant.mask &= candidate.mask;
                    matched = true;
                    break;
                }
                ++ref.Variant;
            }
            if (!matched)
                variants.push_back(candidate);
        }
        for (const TriangleRef& ref : refs) {
            // Variant 0 keeps the original vertex.
            if (ref.Variant <= 0)
                continue;
            Variant& variant = variants[static_cast<size_t>(ref.Variant)];
            if (variant.vertex < 0) {
                // The index the copy will have once added is appended: with 8 existing vertices
                // and 2 added so far, it is 10.
                variant.vertex = static_cast<int32_t>(existing + added.size());
                added.push_back(EditVertices[i]);
            }
            FirstCornerOf(EditTriangles[static_cast<size_t>(ref.Triangle)], static_cast<int32_t>(i)) =
                variant.vertex;
        }
    }
    for (EditVertex& vertex : added)
        EditVertices.push_back(std::move(vertex));
    // The copies still carry their source's refs, and the originals still list triangles that have
    // moved away, so the refs are rebuilt before normals are summed from them.
    LinkCorners();
}

void ModelEditMesh::ComputeVertexNormals()
{
    for (EditVertex& vertex : EditVertices) {
        Vector3 normal;
        int32_t mask = 0;
        for (const TriangleRef& ref : vertex.TriangleRefs) {
            const EditTriangle& triangle = EditTriangles[static_cast<size_t>(ref.Triangle)];
            normal += triangle.FaceNormal;
            mask |= triangle.Smoothing;
        }
        for (int32_t j : vertex.Coincident) {
            for (const TriangleRef& ref : EditVertices[static_cast<size_t>(j)].TriangleRefs) {
                const EditTriangle& triangle = EditTriangles[static_cast<size_t>(ref.Triangle)];
                // Own masks 1 and 4 combine to 5, so a coincident vertex's triangle with mask 4
                // adds its normal and one with mask 2 does not.
                if (triangle.Smoothing & mask)
                    normal += triangle.FaceNormal;
            }
        }
        // A vertex without triangles has a combined mask of 0, so it took nothing from its
        // coincident vertices either and has no sum to normalise.
        if (!vertex.TriangleRefs.empty())
            normal.Normalize();
        vertex.Vertex.Normal = normal;
    }
}

std::vector<ModelVertex> ModelEditMesh::CommittedVertices() const
{
    std::vector<ModelVertex> vertices;
    vertices.reserve(EditVertices.size());
    for (const EditVertex& vertex : EditVertices)
        vertices.push_back(vertex.Vertex);
    return vertices;
}

std::vector<uint16_t> ModelEditMesh::CommittedIndices() const
{
    std::vector<uint16_t> indices;
    indices.reserve(EditTriangles.size() * 3);
    // Three entries a triangle in triangle order, so triangle t starts at index 3t, which is how
    // CModelBuffer::IntersectRay reads a subset's FirstTriangle.
    for (const EditTriangle& triangle : EditTriangles)
        for (int32_t corner : {triangle.V0, triangle.V1, triangle.V2})
            indices.push_back(static_cast<uint16_t>(static_cast<uint32_t>(corner) & 0xFFFF));
    return indices;
}
