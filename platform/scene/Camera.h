#pragma once
// Camera: a perspective view from its object's pose, looking along the object's +z with its +y
// up (left-handed). The screen is the engine's screen size in pixels, origin at the bottom-left
// corner; `fieldOfView` is the vertical angle, the horizontal one follows from the aspect.
//
// The main camera is the one on the first active object tagged "MainCamera"; pointer presses on
// colliders are hit-tested from it.
#include <optional>

#include "platform/core/Mat4.h"
#include "platform/core/Ray.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

class Camera : public Component {
public:
    static void Reflect(TypeBuilder<Camera>& type);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // The enabled camera on the first active object tagged "MainCamera", or null.
    static Camera* Main(Scene& scene);

    // The ray from the near plane through a screen point (pixels), unit direction.
    Ray ScreenPointToRay(Vec2 pixels) const;
    // Screen x and y in pixels and, as z, the depth along the view axis in world units; nullopt
    // for a point level with or behind the camera.
    std::optional<Vec3> WorldToScreenPoint(Vec3 world) const;

    Vec2 ScreenSize() const;
    float Aspect() const;  // width / height
    // World → view space (x right, y up, +z forward), and view → OpenGL clip space.
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;
};
