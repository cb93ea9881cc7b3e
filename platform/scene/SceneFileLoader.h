#pragma once
// Builds a scene from a parsed scene file, strictly: an unknown key, type, field or id, or a
// value of the wrong type, stops the load with one LoadError naming the file, the JSON path and
// what was expected. Three passes, so references may point forwards: objects (with ids), then
// components, then field values.
//
// "imports": ["common/Screens", ...] brings in the objects and templates of other files of the
// levels folder (before the file's own, in order; each file once), so levels share their screens
// and their puller template instead of copying them. Ids are shared across the files of one
// scene, so a level refers to what it imports. Import names are paths inside the levels folder:
// segments of letters, digits, '_' and '-', separated by '/'.
#include <string>
#include <vector>

#include "platform/scene/Json.h"

class Scene;
struct ProjectSettings;

class SceneFileLoader {
public:
    // Where imported files are read from, and how messages name them.
    struct Folder {
        std::string path;
        std::string displayName;
    };

    // Call between Scene::BeginLoad and Scene::FinishLoad. `importsRead` gets the path of every
    // imported file as it is opened, so after a failed load it also names the one that failed.
    static void Build(Scene& scene, const Json& root, const std::string& displayName, const ProjectSettings& project,
                      const Folder& levels, std::vector<std::string>* importsRead = nullptr);
};
