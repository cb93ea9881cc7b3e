#pragma once
// DebugDrawing: what the physics and the ropes are doing, drawn over the frame for level
// designers, by category:
//   colliders  the outline of every enabled solid collider (white; a rigid body's, orange)
//   triggers   the outline of every trigger volume (cyan)
//   contacts   where solid colliders touch after the last physics step (yellow crosses)
//   rays       the ray casts of the last half second (green to where they hit, with a cross;
//              grey where they missed, cut at 200 m)
//   ropes      each rope's particles (white dots), its active pins (magenta crosses), its
//              segments coloured by stretch from green (at rest length or slack) to red (a
//              quarter longer), and a label at its middle: the strain (current / rest length,
//              the most stretched piece) and the largest segment tension and pin force
// Lines are strips a few pixels wide facing the camera, in the render list's overlay (no depth
// test, over the UI), so a collider inside a mesh still shows; the labels are UI text.
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/RenderList.h"

class Scene;

class DebugDrawing {
public:
    enum Category : unsigned { Colliders = 1, Triggers = 2, Contacts = 4, Rays = 8, Ropes = 16 };
    static constexpr unsigned kAll = Colliders | Triggers | Contacts | Rays | Ropes;
    // The categories' names in bit order, for help texts and parsing.
    static constexpr std::string_view kNames[] = {"colliders", "triggers", "contacts", "rays", "ropes"};

    // "colliders,rays" (any of kNames, comma-separated), "all" or "none"; nullopt and a reason
    // naming the unknown word otherwise.
    static std::optional<unsigned> Parse(std::string_view list, std::string& error);

    unsigned categories = 0;
    void Toggle(Category c) { categories ^= c; }
    bool Shows(Category c) const { return (categories & c) != 0; }

    // Appends this frame's debug lines and labels to `out` (which holds the camera already).
    void Collect(Scene& scene, RenderList& out) const;
};
