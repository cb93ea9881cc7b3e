#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/PrimitiveMeshBuilder.h"

// The built-in meshes have the colliders' sizes, unit outward normals, and triangles wound
// outwards: for the closed shapes the signed volume of the triangles (divergence theorem) is the
// shape's own volume — positive only if every face winds outwards and nothing is missing.
TEST(PrimitiveMeshBuilder, MeshesHaveTheirShapesSizeVolumeAndOutwardWinding) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        const char* name;
        MeshData mesh;
        Vec3 halfExtent;
        float volume;  // 0: an open surface
        float tolerance;
    } cases[] = {
        {"box", PrimitiveMeshBuilder::Box(), {0.5f, 0.5f, 0.5f}, 1.0f, 1e-5f},
        {"sphere", PrimitiveMeshBuilder::Sphere(), {0.5f, 0.5f, 0.5f}, 4.0f / 3.0f * kPi * 0.125f, 0.03f},
        {"capsule",
         PrimitiveMeshBuilder::Capsule(),
         {0.5f, 1.0f, 0.5f},
         kPi * 0.25f + 4.0f / 3.0f * kPi * 0.125f,
         0.04f},
        {"cylinder", PrimitiveMeshBuilder::Cylinder(), {0.5f, 1.0f, 0.5f}, kPi * 0.25f * 2.0f, 0.03f},
        {"plane", PrimitiveMeshBuilder::Plane(), {0.5f, 0, 0.5f}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData& m = c.mesh;
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const MeshVertex& v : m.vertices) {
            lo = Min(lo, v.position);
            hi = Max(hi, v.position);
            EXPECT_NEAR(v.normal.Length(), 1.0f, 1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(hi[axis], c.halfExtent[axis], 1e-5f);
            EXPECT_NEAR(lo[axis], -c.halfExtent[axis], 1e-5f);
        }
        float volume = 0;
        int inward = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                             &d = m.vertices[m.indices[i + 2]];
            Vec3 face = Cross(b.position - a.position, d.position - a.position);
            if (Dot(face, a.normal + b.normal + d.normal) <= 0) ++inward;
            volume += Dot(a.position, Cross(b.position, d.position)) / 6.0f;
        }
        EXPECT_EQ(inward, 0);
        if (c.volume > 0) {
            EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance);
        }
    }
}
