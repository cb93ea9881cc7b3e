/*
 * Keeps the active scene and replaces it, either at once or when a stored request is applied.
 * LoadScene records a name, ApplyPendingLoad takes it out, and LoadNow parses the file, unloads
 * the old scene and has SceneFileLoader build the new one. CheckScene goes through the same
 * reading and building on a scratch scene. A parse error leaves the old scene running, while an
 * error during building leaves no active scene.
 */
#include "platform/scene/SceneManager.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/scene/EngineServices.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneFileLoader.h"

// displayDir_ copies the member, not the moved-from parameter; this relies on levelsDir_ being
// declared first.
SceneManager::SceneManager(EngineServices& engine, std::string levelsDir)
    : engine_(engine),
      levelsDir_(std::move(levelsDir)),
      displayDir_(levelsDir_) {}

SceneManager::~SceneManager() { UnloadActive(); }

void SceneManager::LoadScene(std::string_view name) {
    if (!ProjectSettings::IsValidSceneName(name)) {
        Log::Error("LoadScene: \"" + std::string(name) + "\" is not a scene name (letters, digits, '_' and '-')");
        return;
    }
    // A later request replaces an earlier one, while a rejected name leaves the earlier one
    // standing.
    pending_ = std::string(name);
}

void SceneManager::LoadScene(int buildIndex) {
    std::string name = SceneNameByBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("LoadScene: build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    pending_ = name;
}

int SceneManager::SceneCountInBuildSettings() const { return static_cast<int>(engine_.Project().buildList.size()); }

std::string SceneManager::SceneNameByBuildIndex(int buildIndex) const {
    const auto& list = engine_.Project().buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[static_cast<size_t>(buildIndex)];
}

std::string SceneManager::ScenePath(std::string_view name) const {
    return (std::filesystem::path(levelsDir_) / (std::string(name) + ".json")).string();
}

std::string SceneManager::SceneDisplayName(std::string_view name) const {
    return (std::filesystem::path(displayDir_) / (std::string(name) + ".json")).string();
}

bool SceneManager::SceneFileExists(std::string_view name) const {
    if (!ProjectSettings::IsValidSceneName(name)) return false;
    // With an error code, a file system error gives false instead of an exception.
    std::error_code ec;
    return std::filesystem::is_regular_file(ScenePath(name), ec);
}

void SceneManager::UnloadActive() {
    if (!active_) return;
    // ActiveScene still returns this scene while Unload runs; the pointer is cleared afterwards.
    active_->Unload();
    active_.reset();
    activeFiles_.clear();
}

void SceneManager::LoadNow(const std::string& name) {
    // Cleared at the start, so a LoadScene call made while the old scene unloads or the new one
    // starts is kept for the next ApplyPendingLoad.
    pending_.reset();
    lastLoad_ = name;
    if (!ProjectSettings::IsValidSceneName(name)) {
        throw LoadError("\"" + name + "\" is not a scene name (letters, digits, '_' and '-')");
    }
    // Parse before tearing down the old scene, so a bad file leaves a clear message, not a void.
    Json root = ReadJsonFile(ScenePath(name), SceneDisplayName(name));
    UnloadActive();
    active_ = std::make_unique<Scene>(engine_, name, engine_.Project().BuildIndexOf(name));
    if (setUpScene) setUpScene(*active_);
    active_->BeginLoad();
    std::vector<std::string> files{ScenePath(name)};
    try {
        SceneFileLoader::Build(*active_, root, SceneDisplayName(name), engine_.Project(), {levelsDir_, displayDir_},
                               &files);
    } catch (...) {
        // The scene never reached FinishLoad, so it is dropped without Unload. activeFiles_ was
        // already emptied by UnloadActive and stays so.
        active_.reset();
        throw;
    }
    activeFiles_ = std::move(files);
    active_->FinishLoad();
    OnSceneLoaded.Raise(*active_);
}

void SceneManager::CheckScene(const std::string& name, std::vector<std::string>& filesRead) {
    filesRead.clear();
    if (!ProjectSettings::IsValidSceneName(name)) {
        throw LoadError("\"" + name + "\" is not a scene name (letters, digits, '_' and '-')");
    }
    // Listed before reading, so a scene file that can't be parsed is reported as well.
    filesRead.push_back(ScenePath(name));
    Json root = ReadJsonFile(ScenePath(name), SceneDisplayName(name));
    // Components wait for FinishLoad to be created, so dropping the unfinished scene leaves
    // nothing behind: no Instance, subscription or system outside it.
    Scene scratch(engine_, name, engine_.Project().BuildIndexOf(name));
    scratch.BeginLoad();
    SceneFileLoader::Build(scratch, root, SceneDisplayName(name), engine_.Project(), {levelsDir_, displayDir_},
                           &filesRead);
}

void SceneManager::ApplyPendingLoad() {
    if (!pending_) return;
    // The name is copied out because LoadNow resets pending_, which would destroy a string passed
    // by reference from it. A load that throws isn't tried again.
    std::string name = *pending_;
    pending_.reset();
    LoadNow(name);
}
