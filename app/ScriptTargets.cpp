#include "app/ScriptTargets.h"

// The camera and the UI canvas are not part of the engine yet: nothing can be located.
std::optional<Vec2> WorldToScreenForScript(Scene&, Vec3) { return std::nullopt; }
std::optional<Vec2> UiElementCenterForScript(Scene&, const std::string&) { return std::nullopt; }
