#pragma once
// PrimitiveMeshBuilder: the triangle meshes of the built-in primitives, in the object's own
// units, the sizes the colliders of the same name (and the renderers' bounds) use:
//   box       1 x 1 x 1, centred
//   sphere    diameter 1, centred
//   capsule   radius 0.5, height 2 along y (cylinder of 1 between two half-spheres), centred
//   cylinder  radius 0.5, height 2 along y, with caps, centred
//   plane     1 x 1 in x/z, facing +y, through the origin
// Each vertex has a position and a unit normal pointing out of the surface; triangles wind so
// that Cross(b - a, c - a) points outwards too (the renderer culls with that convention).
// Built on the CPU and uploaded once by MeshCache; here so tests can check them without a GPU.
#include <cstdint>
#include <vector>

#include "platform/core/Vec3.h"

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};

class PrimitiveMeshBuilder {
public:
    static MeshData Box();
    static MeshData Sphere(int segments = 24, int rings = 16);
    static MeshData Capsule(int segments = 24, int ringsPerCap = 8);
    static MeshData Cylinder(int segments = 24);
    static MeshData Plane();
};
