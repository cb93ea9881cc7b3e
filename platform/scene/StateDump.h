#pragma once
// The state dump (--dump): every object of the scene with its children, each with its name,
// tag, layer, active flag, world position, rotation (Euler degrees) and scale, and every
// component with its type, enabled flag, every reflected field and what engine components
// observe. Floats are written as their shortest round-trip decimals, so two identical runs give
// byte-identical files.
#include <cstdint>

#include "platform/scene/Json.h"

class Scene;
class SceneObject;

Json DumpScene(const Scene& scene, int64_t frame, double time);
Json DumpObject(const SceneObject& object);
