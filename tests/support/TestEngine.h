#pragma once
// TestEngine: an Engine with in-memory settings and analytics and a private levels folder, for
// tests that build a scene from a JSON string and run frames headless.
//
//   TestEngine t;
//   Scene& scene = t.Load(R"({"objects": [ ... ]})");
//   t.RunFrames(10);
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/Scene.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "platform/services/MemorySettingsStore.h"

class TestEngine {
public:
    explicit TestEngine(ProjectSettings project = DefaultProject());
    ~TestEngine();

    // A project whose build list is {"Test"} (plus any scene written with WriteScene).
    static ProjectSettings DefaultProject();

    // Copies a levels folder (its scene files and common/ pieces) into this engine's own.
    void CopyLevels(const std::string& from);
    // Writes levels/<name>.json into this engine's private levels folder.
    void WriteScene(const std::string& name, const std::string& json);
    // Writes the scene as "Test" and loads it now (OnCreate/OnEnable run; OnStart on frame 1).
    Scene& Load(const std::string& json);
    Scene& LoadNamed(const std::string& name);

    void RunFrames(int count, float dt = 1.0f / 60.0f);
    void RunFrame(float dt = 1.0f / 60.0f) { RunFrames(1, dt); }

    Engine& engine() { return *engine_; }
    Scene& scene() { return *engine_->ActiveScene(); }
    const std::string& LevelsDir() const { return levelsDir_; }

    MemorySettingsStore settings;
    MemoryAnalyticsSink analytics;

private:
    std::string levelsDir_;
    std::unique_ptr<Engine> engine_;
};

// A fresh, empty temporary folder, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadTextFile(const std::string& path);
// The level scenes ("_Level...") of the shipped build list, levels/project.json, in its order.
std::vector<std::string> ShippedLevelScenes();
void WriteTextFile(const std::string& path, const std::string& text);
