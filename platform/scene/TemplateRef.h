#pragma once
#include "platform/core/Ref.h"

class SceneObject;

// A template of the scene file (`{"template": id}`): the root of a hierarchy kept outside the
// scene, copied by Instantiate.
struct TemplateRef {
    Ref<SceneObject> root;

    explicit operator bool() const { return root.IsAlive(); }
    bool operator==(const TemplateRef&) const = default;
};
