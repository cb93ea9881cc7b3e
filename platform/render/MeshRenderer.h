#pragma once
// MeshRenderer: draws one of the built-in primitive meshes (PrimitiveMesh.h) with the object's
// own material. The material is a per-object copy: recolouring one renderer never changes
// another. `color` is the material's colour (the name the level files use).
//
// For the renderer: draw PrimitiveMesh `mesh` with WorldMatrix() (translate · rotate · scale of
// the object's world pose), lit simply, in GetMaterial().color (alpha below 1: blended).
#include <string>

#include "platform/assets/Material.h"
#include "platform/core/Mat4.h"
#include "platform/render/Bounds.h"
#include "platform/render/PrimitiveMesh.h"
#include "platform/scene/Component.h"

class MeshRenderer : public Component {
public:
    static void Reflect(TypeBuilder<MeshRenderer>& type);

    PrimitiveMesh mesh = PrimitiveMesh::Box;
    ColorRGBA color = ColorRGBA::White();
    std::string materialName;

    Material GetMaterial() const { return {materialName, color}; }
    void SetMaterial(const Material& m) {
        materialName = m.name;
        color = m.color;
    }
    // The world-space box around the mesh as the object's transform places it now.
    Bounds WorldBounds() const;
    Mat4 WorldMatrix() const;
};
