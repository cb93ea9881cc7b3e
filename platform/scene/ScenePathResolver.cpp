/*
 * Finds scene objects by path and templates by root name for values read at run time, reporting a
 * miss through the ReadContext.
 */
#include "platform/scene/ScenePathResolver.h"

#include "platform/scene/Scene.h"

SceneObject* ScenePathResolver::FindObject(const std::string& path, const ReadContext& ctx) const {
    SceneObject* found = scene_.FindObject(path);
    if (!found) ctx.FailWith("no object \"" + path + "\" in the scene (give its path, \"Parent/Child\")");
    return found;
}

SceneObject* ScenePathResolver::FindTemplate(const std::string& name, const ReadContext& ctx) const {
    for (SceneObject* root : scene_.TemplateRoots()) {
        // With duplicate names, the first root in TemplateRoots() order wins.
        if (root->name == name) return root;
    }
    // FailWith must not return, as no value follows it.
    ctx.FailWith("no template named \"" + name + "\" in the scene");
}
