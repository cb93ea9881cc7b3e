/*
 * Describes a drawable primitive to the renderer: its reflected fields choose mesh and colour, and
 * the object's transform supplies world bounds and matrix, both computed afresh at each call.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/scene/SceneObject.h"

REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& type) {
    type.Doc("Draws a built-in mesh (box 1x1x1, sphere of diameter 1, capsule and cylinder of diameter 1 and "
             "height 2 along y, plane 1x1 facing up) in the object's own material colour.");
    type.Field("mesh", &MeshRenderer::mesh, "which built-in mesh");
    type.Field("color", &MeshRenderer::color, "the material colour (this object's own copy)");
    type.Field("materialName", &MeshRenderer::materialName, "name of the material (informative)");
}

Bounds MeshRenderer::WorldBounds() const {
    Vec3 lo, hi;
    PrimitiveMeshBounds(mesh, lo, hi);
    return TransformBounds(GetTransform(), lo, hi);
}

Mat4 MeshRenderer::WorldMatrix() const {
    const Transform& t = GetTransform();
    // Scale applies first, then rotation, then position: unrotated, with scale 2 and position x =
    // 5, local x = 0.5 lands at 6.
    return Mat4::TRS(t.Position(), t.Rotation(), t.LossyScale());
}
