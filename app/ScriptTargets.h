#pragma once
// Where input-script events that name things land on the screen.
#include <optional>
#include <string>

#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"

class Scene;

// The screen point of a world point seen by the scene's main camera; nullopt when the scene has
// no main camera or the point is behind it.
std::optional<Vec2> WorldToScreenForScript(Scene& scene, Vec3 world);
// The centre of the UI element with this name (or path); nullopt when there is none.
std::optional<Vec2> UiElementCenterForScript(Scene& scene, const std::string& name);
