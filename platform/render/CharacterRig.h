#pragma once
// CharacterRig: a puller character built of primitives, about 2.9 units tall with its feet at the
// object's origin, facing +z. On creation it builds (or, in a copy, finds) its parts as child
// objects, each a pivot at its joint carrying a mesh child:
//
//   Hips (0, 1.3, 0)          — LegL (-0.17, 0, 0), LegR (0.17, 0, 0): capsules hanging down
//     Torso (0, 0, 0)         — the body capsule above the hips
//       Head (0, 1.3, 0)      — a sphere
//       ArmL (-0.42, 1.0, 0), ArmR (0.42, 1.0, 0): capsules hanging from the shoulders
//
// Animation clips pose the parts by these names (AnimationPlayer). The rig's `material` is the
// skin every part is drawn with (each part's MeshRenderer holds its own copy); SetMaterial
// replaces it on all of them — the level gives every puller its skin this way. The head keeps
// `headColor`.
//
// For the renderer: nothing of its own — the parts' MeshRenderers and transforms.
#include <array>
#include <string_view>

#include "platform/assets/Material.h"
#include "platform/scene/Component.h"

class MeshRenderer;

class CharacterRig : public Component {
public:
    static void Reflect(TypeBuilder<CharacterRig>& type);

    static constexpr std::array<std::string_view, 7> kPartNames = {"Hips", "Torso", "Head", "ArmL",
                                                                   "ArmR", "LegL",  "LegR"};

    Material material{"Skin", {0.95f, 0.55f, 0.2f, 1.0f}};
    ColorRGBA headColor{1.0f, 0.82f, 0.65f, 1.0f};

    void SetMaterial(const Material& m);
    // A part's pivot object by name, or nullptr.
    SceneObject* Part(std::string_view name) const;

protected:
    void OnCreate() override;

private:
    void Build();
    void ApplyMaterial();
};
