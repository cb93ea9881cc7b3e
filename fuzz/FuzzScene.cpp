// The scene loader on arbitrary scene files (seeded with the shipped levels, whose imports it
// reads from a copy of the levels folder): a file either loads or stops with a LoadError, never
// anything else; a scene that loads runs a few frames, and its dump holds only finite numbers.
#include <filesystem>

#include "FuzzSupport.h"
#include "platform/assets/AssetPaths.h"
#include "platform/core/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Scene.h"
#include "platform/scene/StateDump.h"
#include "platform/services/JsonlAnalyticsSink.h"
#include "platform/services/MemorySettingsStore.h"

namespace fs = std::filesystem;

namespace {
struct Setup {
    std::string levels = fuzz::ScratchDir() + "/levels";
    ProjectSettings project;

    Setup() {
        Log::SetQuiet(true);
        SetDataRoot(ROPEHAUL_SOURCE_DIR);  // the shipped assets the levels name
        fs::copy(std::string(ROPEHAUL_SOURCE_DIR) + "/levels", levels, fs::copy_options::recursive);
        project = ProjectSettings::Load(levels + "/project.json", "project.json");
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    fuzz::WriteFile(setup.levels + "/Fuzz.json", fuzz::Bytes(data, size));
    MemorySettingsStore settings;
    MemoryAnalyticsSink analytics;
    Engine engine(setup.project, setup.levels, settings, analytics);
    try {
        engine.Scenes().LoadNow("Fuzz");
        for (int frame = 0; frame < 4; ++frame) engine.RunFrame(1.0f / 60.0f);
    } catch (const LoadError&) {
        return 0;
    }
    if (Scene* scene = engine.ActiveScene()) {
        std::string path;
        if (fuzz::FindNonFinite(DumpScene(*scene, engine.Time().frameCount, engine.Time().time), path)) {
            fuzz::Broken("the dump holds a number that isn't finite at " + path);
        }
    }
    return 0;
}
