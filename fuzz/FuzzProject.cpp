// project.json: a file either loads into settings the engine can run with, or stops with a
// LoadError.
#include <cmath>

#include "FuzzSupport.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::ScratchDir() + "/project.json";
    // The loader takes a path, so the bytes go through a file; WriteFile truncates it, which
    // leaves nothing of a longer input from an earlier run.
    fuzz::WriteFile(path, fuzz::Bytes(data, size));
    ProjectSettings p;
    try {
        p = ProjectSettings::Load(path, "project.json");
    } catch (const LoadError&) {
        return 0;
    }
    // BuildIndexOf gives a negative index for a scene that isn't in the list.
    if (p.buildList.empty() || p.BuildIndexOf(p.startScene) < 0) fuzz::Broken("no start scene in the build list");
    for (const std::string& scene : p.buildList) {
        if (!ProjectSettings::IsValidSceneName(scene)) fuzz::Broken("a scene name that isn't one: " + scene);
    }
    // Negated ranges, so that a NaN step, for which each comparison is false, is reported too.
    if (!(p.fixedTimeStep >= 0.001f && p.fixedTimeStep <= 0.1f) || !(p.maxDeltaTime > 0 && p.maxDeltaTime <= 2)) {
        fuzz::Broken("a time step out of range");
    }
    if (!std::isfinite(p.gravity.x) || !std::isfinite(p.gravity.y) || !std::isfinite(p.gravity.z)) {
        fuzz::Broken("gravity isn't finite");
    }
    // Goes through all 32 by 32 ordered pairs, so the answer can't depend on which layer is named
    // first.
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            if (p.LayersCollide(a, b) != p.LayersCollide(b, a)) fuzz::Broken("the collision matrix isn't symmetric");
        }
    }
    return 0;
}
