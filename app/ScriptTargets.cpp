#include "app/ScriptTargets.h"

#include "platform/scene/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIElement.h"

std::optional<Vec2> WorldToScreenForScript(Scene& scene, Vec3 world) {
    Camera* camera = Camera::Main(scene);
    std::optional<Vec3> screen = camera ? camera->WorldToScreenPoint(world) : std::nullopt;
    if (!screen) return std::nullopt;
    return Vec2{screen->x, screen->y};
}

// The element's object by path, else by name; among several objects of that name the first one
// that is shown wins, so a script can name a button that exists in more than one panel.
std::optional<Vec2> UiElementCenterForScript(Scene& scene, const std::string& name) {
    const UIElement* fallback = nullptr;
    auto consider = [&](const SceneObject& o) -> const UIElement* {
        const UIElement* e = o.GetComponent<UIElement>();
        if (!e) return nullptr;
        if (e->IsVisible()) return e;
        if (!fallback) fallback = e;
        return nullptr;
    };
    if (SceneObject* byPath = scene.FindObject(name)) {
        if (const UIElement* e = consider(*byPath)) return e->ScreenRect().Center();
    }
    if (name.find('/') == std::string::npos) {
        for (SceneObject* o : scene.AllObjects(true)) {
            if (o->name != name) continue;
            if (const UIElement* e = consider(*o)) return e->ScreenRect().Center();
        }
    }
    if (fallback) return fallback->ScreenRect().Center();
    return std::nullopt;
}
