/*
 * Builds a character as a tree of scene objects from a fixed table, then hands its mesh renderers
 * their materials. Building has to come first, because the colouring step finds the parts by name
 * under the rig. A later material change repeats only the colouring and creates no objects.
 */
#include "platform/render/CharacterRig.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

REGISTER_COMPONENT(CharacterRig)

void CharacterRig::Reflect(TypeBuilder<CharacterRig>& type) {
    type.Doc("A puller character of primitives (parts Hips, Torso, Head, ArmL, ArmR, LegL, LegR under the object) "
             "drawn in its skin material; animation clips pose the parts by name.");
    type.Field("material", &CharacterRig::material, "the skin every part is drawn with");
    type.Field("headColor", &CharacterRig::headColor, "colour of the head");
}

namespace {
// Searches depth first and returns the first match, never the root itself. Another object under
// the rig that bears a part's name can therefore be taken for that part.
SceneObject* FindDescendant(const SceneObject& root, std::string_view name) {
    for (Transform* child : root.GetTransform().Children()) {
        if (child->Object().name == name) return &child->Object();
        if (SceneObject* found = FindDescendant(child->Object(), name)) return found;
    }
    return nullptr;
}

// The mesh offset belongs to the child, not the pivot, so turning the pivot swings the mesh about
// its joint: an arm capsule centred 0.45 below its pivot turns about the shoulder.
struct PartLayout {
    const char* name;
    const char* parent;  // null: the rig's object
    Vec3 pivot;
    PrimitiveMesh mesh;
    Vec3 meshOffset;
    Vec3 meshScale;
};

// Parents must come before their children, since Build looks each parent up by name. Pivots add up
// down the tree: the head's lies 1.3 + 0 + 1.3 = 2.6 above the rig's origin.
constexpr PartLayout kParts[] = {
    {"Hips", nullptr, {0, 1.3f, 0}, PrimitiveMesh::Sphere, {0, 0, 0}, {0.5f, 0.3f, 0.4f}},
    {"Torso", "Hips", {0, 0, 0}, PrimitiveMesh::Capsule, {0, 0.6f, 0}, {0.62f, 0.5f, 0.45f}},
    {"Head", "Torso", {0, 1.3f, 0}, PrimitiveMesh::Sphere, {0, 0.3f, 0}, {0.6f, 0.6f, 0.6f}},
    {"ArmL", "Torso", {-0.42f, 1.0f, 0}, PrimitiveMesh::Capsule, {0, -0.45f, 0}, {0.22f, 0.45f, 0.22f}},
    {"ArmR", "Torso", {0.42f, 1.0f, 0}, PrimitiveMesh::Capsule, {0, -0.45f, 0}, {0.22f, 0.45f, 0.22f}},
    {"LegL", "Hips", {-0.17f, 0, 0}, PrimitiveMesh::Capsule, {0, -0.65f, 0}, {0.26f, 0.65f, 0.26f}},
    {"LegR", "Hips", {0.17f, 0, 0}, PrimitiveMesh::Capsule, {0, -0.65f, 0}, {0.26f, 0.65f, 0.26f}},
};
}  // namespace

SceneObject* CharacterRig::Part(std::string_view name) const { return FindDescendant(Object(), name); }

void CharacterRig::OnCreate() {
    Build();
    ApplyMaterial();
}

void CharacterRig::Build() {
    for (const PartLayout& layout : kParts) {
        if (Part(layout.name)) continue;  // a copy of a built rig already has it
        SceneObject* parent = layout.parent ? Part(layout.parent) : &Object();
        if (!parent) parent = &Object();
        SceneObject& pivot = GetScene().CreateObject(layout.name, parent);
        pivot.SetLayer(Object().Layer());
        pivot.GetTransform().SetLocalPosition(layout.pivot);
        // The suffix keeps the mesh object from matching the part's own name in a lookup.
        SceneObject& meshObj = GetScene().CreateObject(std::string(layout.name) + "Mesh", &pivot);
        meshObj.SetLayer(Object().Layer());
        meshObj.GetTransform().SetLocalPosition(layout.meshOffset);
        // The scale goes on the mesh object because other parts hang from the pivots; on the Hips
        // pivot it would squash the whole body.
        meshObj.GetTransform().SetLocalScale(layout.meshScale);
        meshObj.AddComponent<MeshRenderer>()->mesh = layout.mesh;
    }
}

void CharacterRig::SetMaterial(const Material& m) {
    material = m;
    ApplyMaterial();
}

void CharacterRig::ApplyMaterial() {
    for (const PartLayout& layout : kParts) {
        SceneObject* pivot = Part(layout.name);
        if (!pivot) continue;
        // Direct children only. Child pivots such as Torso under Hips carry no renderer from Build
        // and are skipped here; they get their turn in their own row.
        for (Transform* child : pivot->GetTransform().Children()) {
            MeshRenderer* r = child->Object().GetComponent<MeshRenderer>();
            if (!r) continue;
            if (std::string_view(layout.name) == "Head") {
                // The head shares the skin's material name but keeps its own colour.
                r->SetMaterial({material.name, headColor});
            } else {
                r->SetMaterial(material);
            }
        }
    }
}
