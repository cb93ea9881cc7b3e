#pragma once
// The built-in meshes, all centred on their object's origin in local units:
//   box       1 x 1 x 1
//   sphere    diameter 1
//   capsule   diameter 1, height 2 along y (hemispherical ends)
//   cylinder  diameter 1, height 2 along y
//   plane     1 x 1 in the xz plane, facing +y
// In files by lower-case name: "box", "sphere", "capsule", "cylinder", "plane".
#include <string_view>

#include "platform/core/Vec3.h"
#include "platform/scene/FieldCodec.h"

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };

std::string_view PrimitiveMeshName(PrimitiveMesh mesh);
// The mesh's local bounding box.
void PrimitiveMeshBounds(PrimitiveMesh mesh, Vec3& min, Vec3& max);

template <>
struct FieldCodec<PrimitiveMesh> {
    static std::string TypeName() { return "mesh (box, sphere, capsule, cylinder, plane)"; }
    static void Read(PrimitiveMesh& out, const Json& j, const ReadContext& ctx);
    static Json Write(PrimitiveMesh m) { return std::string(PrimitiveMeshName(m)); }
};
