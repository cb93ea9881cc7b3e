#pragma once
// A small level for gameplay tests: the managers, a camera looking down at a ground strip, a
// pulled crate with its main object, a puller template (without a rig), the interface labels and
// the tap controls. Options switch parts on; `extraObjects` adds JSON objects.
#include <string>

#include "tests/support/TestEngine.h"

struct GameplayLevel {
    int pullers = 1;
    float tearSingle = 1.5f;
    float tearSeveral = 1.8f;
    float cutWait = 1.0f;
    std::string crateBody = R"("mass": 5)";
    bool flying = false;
    std::string extraObjects;
    std::string pullerExtra;     // more RopePullerMain fields, e.g. "\"autoRetract\": false"
    std::string holderExtra;     // more RopeHolder fields
    std::string generatorExtra;  // more RopeGenerator fields

    std::string Json() const;
};

// The project of the gameplay tests: the crate's body (layer 8) and its main object (layer 9)
// don't collide, as in the shipped levels.
ProjectSettings GameplayProject();

// Loads the level into `t`, runs its first frame, starts play (TAPPED_START) and runs the first
// active frame, on which the tap controls take no touches.
Scene& StartLevel(TestEngine& t, const GameplayLevel& level);
// Finds the first component of T in the scene (active objects).
template <class T>
T* Find(TestEngine& t) {
    return t.scene().FindFirst<T>(false);
}
