/*
 * Gives tests an engine that reads its scenes from a temporary folder of its own, plus small file
 * helpers. A scene's JSON is written into that folder first and then loaded by name, so test
 * scenes take the same file route as copied levels. The folder lives exactly as long as its
 * TestEngine.
 */
#include "tests/support/TestEngine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "ropehaul-test-XXXXXX").string();
    // mkdtemp creates the folder and replaces the X's in place, so `pattern` holds the real path
    // only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that can't be opened gives an empty string, not an error.
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ShippedLevelScenes() {
    std::vector<std::string> levels;
    const std::string project = std::string(ROPEHAUL_SOURCE_DIR) + "/levels/project.json";
    for (const std::string& scene : ProjectSettings::Load(project, "levels/project.json").buildList) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (scene.rfind("_Level", 0) == 0) levels.push_back(scene);
    }
    return levels;
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

ProjectSettings TestEngine::DefaultProject() {
    ProjectSettings p;
    p.startScene = "Test";
    p.buildList = {"Test"};
    return p;
}

TestEngine::TestEngine(ProjectSettings project) {
    std::string pattern = (fs::temp_directory_path() / "ropehaul-levels-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    levelsDir_ = pattern;
    engine_ = std::make_unique<Engine>(std::move(project), levelsDir_, settings, analytics);
}

TestEngine::~TestEngine() {
    // The engine goes first, while its levels folder still exists.
    engine_.reset();
    std::error_code ec;
    fs::remove_all(levelsDir_, ec);
}

void TestEngine::CopyLevels(const std::string& from) {
    fs::copy(from, levelsDir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void TestEngine::WriteScene(const std::string& name, const std::string& json) {
    fs::path path = fs::path(levelsDir_) / (name + ".json");
    // Lets `name` contain a subfolder, such as "common/x".
    fs::create_directories(path.parent_path());
    WriteTextFile(path.string(), json);
}

Scene& TestEngine::Load(const std::string& json) {
    WriteScene("Test", json);
    return LoadNamed("Test");
}

Scene& TestEngine::LoadNamed(const std::string& name) {
    engine_->Scenes().LoadNow(name);
    return *engine_->ActiveScene();
}

void TestEngine::RunFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) engine_->RunFrame(dt);
}
