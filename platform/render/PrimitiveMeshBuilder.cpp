/*
 * Builds each primitive as vertices with normals plus triangle indices. Round shapes are described
 * as a profile that AddRevolution sweeps about the y axis, with AddCap closing the cylinder; the
 * box and plane are made of quads. Faces all pass through AddTriangle, which fixes the winding
 * from the normals, so vertices must be added with correct normals before their faces.
 */
#include "platform/render/PrimitiveMeshBuilder.h"

#include <cmath>

#include "platform/core/Trig.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends a triangle wound outwards: the winding is taken from the vertices' own normals, so
// every shape below only has to say which three vertices form a face.
void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position, pc = mesh.vertices[c].position;
    // The length of this cross product is twice the triangle's area, so a near-zero value means
    // the corners coincide or lie on a line.
    Vec3 face = Cross(pb - pa, pc - pa);
    if (face.SqrLength() < 1e-12f) return;  // degenerate (a pole of a latitude grid)
    Vec3 normal = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
    // Swapping two corners reverses the cross product, turning an inward face outwards.
    if (Dot(face, normal) < 0) std::swap(b, c);
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// The corners must go round the outline in order, since the quad is split along a-c. Where two
// neighbouring corners meet at a pole, one triangle is dropped and the other closes the surface.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    AddTriangle(mesh, a, b, c);
    AddTriangle(mesh, a, c, d);
}

uint32_t AddVertex(MeshData& mesh, Vec3 position, Vec3 normal) {
    mesh.vertices.push_back({position, normal.Normalized()});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// A surface of revolution about y from a profile of (radius, height, normal radial part, normal
// y part) points, top to bottom; `segments` around.
struct ProfilePoint {
    float radius, y, nr, ny;
};

void AddRevolution(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    // Indices are offset by the vertices already present, so several parts can share one mesh.
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (const ProfilePoint& p : profile) {
        // The <= repeats the first vertex at the end of the row, so 24 segments make 25 vertices
        // and the quads need no wrap-around.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float c = Trig::Cos(phi), sn = Trig::Sin(phi);
            AddVertex(mesh, {p.radius * c, p.y, p.radius * sn}, {p.nr * c, p.ny, p.nr * sn});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    // Written as r + 1 < size because size() - 1 would wrap round for an empty profile.
    for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // For example, with base 0 and 24 segments, r = 1 and s = 2 give a = 27, b = 28, c =
            // 53 and d = 52: two neighbours and the pair one row below.
            uint32_t a = base + r * row + s, b = a + 1, c = a + row + 1, d = a + row;
            AddQuad(mesh, a, b, c, d);
        }
    }
}

// The rim gets its own vertices because their normals point along y; sharing those of the side
// wall would shade the edge as if it were rounded.
void AddCap(MeshData& mesh, float y, float radius, float ny, int segments) {
    uint32_t centre = AddVertex(mesh, {0, y, 0}, {0, ny, 0});
    uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float phi = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(mesh, {radius * Trig::Cos(phi), y, radius * Trig::Sin(phi)}, {0, ny, 0});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) AddTriangle(mesh, centre, first + s, first + s + 1);
}

}  // namespace

MeshData PrimitiveMeshBuilder::Box() {
    MeshData mesh;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // Two axes spanning the face.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        // u is x for the two y faces and y for the other four, so it is never parallel to n and v
        // comes out with unit length.
        Vec3 v = Cross(n, u);
        Vec3 c = n * 0.5f;
        uint32_t a = AddVertex(mesh, c - u * 0.5f - v * 0.5f, n);
        uint32_t b = AddVertex(mesh, c + u * 0.5f - v * 0.5f, n);
        uint32_t d = AddVertex(mesh, c + u * 0.5f + v * 0.5f, n);
        uint32_t e = AddVertex(mesh, c - u * 0.5f + v * 0.5f, n);
        AddQuad(mesh, a, b, d, e);
    }
    return mesh;
}

MeshData PrimitiveMeshBuilder::Sphere(int segments, int rings) {
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);
        float s = Trig::Sin(theta), c = Trig::Cos(theta);
        // On a sphere about the origin the normal is the position's direction, so the same sine
        // and cosine serve for both, scaled by the radius only for the position.
        profile.push_back({0.5f * s, 0.5f * c, s, c});
    }
    AddRevolution(mesh, profile, segments);
    return mesh;
}

MeshData PrimitiveMeshBuilder::Capsule(int segments, int ringsPerCap) {
    MeshData mesh;
    std::vector<ProfilePoint> profile;
    const float radius = 0.5f, half = 0.5f;  // half the straight part
    for (int r = 0; r <= ringsPerCap; ++r) {
        float theta = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(ringsPerCap);
        float s = Trig::Sin(theta), c = Trig::Cos(theta);
        profile.push_back({radius * s, half + radius * c, s, c});
    }
    // Starts at the same angle the first loop ended on but one unit lower, so the equator appears
    // twice. The strip between those two rows, from y = 0.5 to -0.5, is the straight side.
    for (int r = 0; r <= ringsPerCap; ++r) {
        float theta = 0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(ringsPerCap);
        float s = Trig::Sin(theta), c = Trig::Cos(theta);
        profile.push_back({radius * s, -half + radius * c, s, c});
    }
    AddRevolution(mesh, profile, segments);
    return mesh;
}

MeshData PrimitiveMeshBuilder::Cylinder(int segments) {
    MeshData mesh;
    // Both profile points have purely radial normals, so the wall is shaded smoothly around and
    // stays straight along y.
    AddRevolution(mesh, {{0.5f, 1.0f, 1, 0}, {0.5f, -1.0f, 1, 0}}, segments);
    AddCap(mesh, 1.0f, 0.5f, 1.0f, segments);
    AddCap(mesh, -1.0f, 0.5f, -1.0f, segments);
    return mesh;
}

MeshData PrimitiveMeshBuilder::Plane() {
    MeshData mesh;
    const Vec3 up{0, 1, 0};
    uint32_t a = AddVertex(mesh, {-0.5f, 0, -0.5f}, up);
    uint32_t b = AddVertex(mesh, {0.5f, 0, -0.5f}, up);
    uint32_t c = AddVertex(mesh, {0.5f, 0, 0.5f}, up);
    uint32_t d = AddVertex(mesh, {-0.5f, 0, 0.5f}, up);
    AddQuad(mesh, a, b, c, d);
    return mesh;
}
