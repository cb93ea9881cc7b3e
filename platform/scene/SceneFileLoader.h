#pragma once
// Builds a scene from a parsed scene file, strictly: an unknown key, type, field or id, or a
// value of the wrong type, stops the load with one LoadError naming the file, the JSON path and
// what was expected. Three passes, so references may point forwards: objects (with ids), then
// components, then field values.
#include <string>

#include "platform/scene/Json.h"

class Scene;
struct ProjectSettings;

class SceneFileLoader {
public:
    // Call between Scene::BeginLoad and Scene::FinishLoad.
    static void Build(Scene& scene, const Json& root, const std::string& displayName, const ProjectSettings& project);
};
