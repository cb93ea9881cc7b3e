#pragma once
// SceneManager: the build list, the loaded scene, and scene loads by name or build index.
// A load requested during a frame happens at the end of that frame (Engine::RunFrame): the old
// scene's components get OnDisable and OnDestroy, then the new scene is read and started.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Channel.h"

class EngineServices;
class Scene;
struct ProjectSettings;

class SceneManager {
public:
    SceneManager(EngineServices& engine, std::string levelsDir);
    ~SceneManager();

    Scene* ActiveScene() const { return active_.get(); }
    const std::string& LevelsDir() const { return levelsDir_; }
    // How messages name the levels folder ("levels" for the bundled one).
    void SetDisplayDir(std::string dir) { displayDir_ = std::move(dir); }

    // Deferred to the end of the frame. An invalid name or index logs one error and is ignored.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    bool HasPendingLoad() const { return pending_.has_value(); }

    // Replaces the active scene now (start-up, tests). Throws LoadError on a bad scene file.
    void LoadNow(const std::string& name);
    // Called at the end of the frame; throws LoadError on a bad scene file.
    void ApplyPendingLoad();
    // Reads and builds the scene into a scratch scene that never starts (no component hook
    // runs, the active scene is untouched): throws the LoadError a load would. `filesRead` gets
    // every file the attempt opened, the one that failed included.
    void CheckScene(const std::string& name, std::vector<std::string>& filesRead);
    // The scene the last load was for, whether it loaded or not.
    const std::string& LastLoadName() const { return lastLoad_; }
    // The files the active scene was read from: its scene file, then its imports.
    const std::vector<std::string>& ActiveSceneFiles() const { return activeFiles_; }
    // Unloads the active scene (shutdown).
    void UnloadActive();

    int SceneCountInBuildSettings() const;
    // "" when out of range.
    std::string SceneNameByBuildIndex(int buildIndex) const;
    // A scene file of this (valid) name exists in the levels folder.
    bool SceneFileExists(std::string_view name) const;
    std::string ScenePath(std::string_view name) const;
    std::string SceneDisplayName(std::string_view name) const;

    // Raised after a scene has loaded and before its first frame.
    Channel<Scene&> OnSceneLoaded;
    // Called with each new scene before its objects are created: the engine installs the
    // systems every scene has.
    std::function<void(Scene&)> setUpScene;

private:
    EngineServices& engine_;
    std::string levelsDir_;
    std::string displayDir_;
    std::unique_ptr<Scene> active_;
    std::optional<std::string> pending_;
    std::vector<std::string> activeFiles_;
    std::string lastLoad_;
};
