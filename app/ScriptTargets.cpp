#include "app/ScriptTargets.h"

#include "platform/render/Camera.h"

std::optional<Vec2> WorldToScreenForScript(Scene& scene, Vec3 world) {
    Camera* camera = Camera::Main(scene);
    std::optional<Vec3> screen = camera ? camera->WorldToScreenPoint(world) : std::nullopt;
    if (!screen) return std::nullopt;
    return Vec2{screen->x, screen->y};
}

// The UI canvas is not part of the engine yet: no element can be located.
std::optional<Vec2> UiElementCenterForScript(Scene&, const std::string&) { return std::nullopt; }
