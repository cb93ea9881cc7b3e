#pragma once
// ScenePathResolver: references in values given to a running scene (an input script's `call`
// arguments), where the level file's ids no longer exist: {"ref": "Parent/Child"} names an
// object by its path from a root (a bare name matches the first object so named), and
// {"template": "Name"} a template by its root's name.
#include "platform/scene/ReadContext.h"

class Scene;

class ScenePathResolver final : public ReferenceResolver {
public:
    explicit ScenePathResolver(const Scene& scene) : scene_(scene) {}

    SceneObject* FindObject(const std::string& path, const ReadContext& ctx) const override;
    SceneObject* FindTemplate(const std::string& name, const ReadContext& ctx) const override;

private:
    const Scene& scene_;
};
