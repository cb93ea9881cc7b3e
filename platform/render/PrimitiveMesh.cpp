/*
 * Maps each primitive mesh to its file name and local bounds, and reads a mesh back from JSON by
 * comparing the text with those same names.
 */
#include "platform/render/PrimitiveMesh.h"

namespace {
// Read searches this list, so a new enum value must be added here as well as to the switches
// below.
constexpr PrimitiveMesh kAll[] = {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                                  PrimitiveMesh::Cylinder, PrimitiveMesh::Plane};
}  // namespace

std::string_view PrimitiveMeshName(PrimitiveMesh mesh) {
    switch (mesh) {
        case PrimitiveMesh::Box: return "box";
        case PrimitiveMesh::Sphere: return "sphere";
        case PrimitiveMesh::Capsule: return "capsule";
        case PrimitiveMesh::Cylinder: return "cylinder";
        case PrimitiveMesh::Plane: return "plane";
    }
    // Reached only by a value outside the enum.
    return "box";
}

// A value outside the enum leaves min and max untouched.
void PrimitiveMeshBounds(PrimitiveMesh mesh, Vec3& min, Vec3& max) {
    switch (mesh) {
        case PrimitiveMesh::Box:
        case PrimitiveMesh::Sphere:
            min = {-0.5f, -0.5f, -0.5f};
            max = {0.5f, 0.5f, 0.5f};
            return;
        case PrimitiveMesh::Capsule:
        case PrimitiveMesh::Cylinder:
            min = {-0.5f, -1.0f, -0.5f};
            max = {0.5f, 1.0f, 0.5f};
            return;
        case PrimitiveMesh::Plane:
            min = {-0.5f, 0.0f, -0.5f};
            max = {0.5f, 0.0f, 0.5f};
            return;
    }
}

void FieldCodec<PrimitiveMesh>::Read(PrimitiveMesh& out, const Json& j, const ReadContext& ctx) {
    if (j.is_string()) {
        for (PrimitiveMesh m : kAll) {
            if (PrimitiveMeshName(m) == j.get<std::string>()) {
                out = m;
                return;
            }
        }
    }
    // Non-strings and unknown names both end here with out unchanged. Matching is case-sensitive,
    // so "Box" fails.
    ctx.Fail("one of box, sphere, capsule, cylinder, plane", j);
}
