/*
 * Turns a scene into one JSON tree. DumpScene writes the frame's header values and calls
 * DumpObject for each root, which calls itself for each child, so the nesting of the output
 * mirrors the hierarchy.
 */
#include "platform/scene/StateDump.h"

#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Scene.h"

Json DumpObject(const SceneObject& object) {
    const Transform& t = object.GetTransform();
    Json o;
    o["name"] = object.name;
    o["tag"] = object.tag;
    o["layer"] = object.Layer();
    o["active"] = object.ActiveSelf();
    o["position"] = FieldCodec<Vec3>::Write(t.Position());
    o["rotation"] = FieldCodec<Quat>::Write(t.Rotation());
    o["scale"] = FieldCodec<Vec3>::Write(t.LossyScale());
    Json comps = Json::array();
    for (const auto& c : object.Components()) {
        Json cj;
        cj["type"] = c->Type().name;
        cj["enabled"] = c->Enabled();
        // Fields share one JSON object with "type" and "enabled", so a field of either name would
        // replace that entry. DumpState comes last and can overwrite any of them.
        for (const FieldInfo& f : c->Type().fields) cj[f.name] = f.write(*c);
        c->DumpState(cj);
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    Json children = Json::array();
    for (const Transform* child : t.Children()) children.push_back(DumpObject(child->Object()));
    o["children"] = std::move(children);
    return o;
}

Json DumpScene(const Scene& scene, int64_t frame, double time) {
    Json d;
    d["scene"] = scene.Name();
    d["frame"] = frame;
    // Narrowed to float first, so a time of 16777217.0 is passed on as 16777216.
    d["time"] = FloatForJson(static_cast<float>(time));
    Json objects = Json::array();
    for (const SceneObject* root : scene.Roots()) objects.push_back(DumpObject(*root));
    d["objects"] = std::move(objects);
    return d;
}
