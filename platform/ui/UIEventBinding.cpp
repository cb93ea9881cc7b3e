#include "platform/ui/UIEventBinding.h"

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace {
const MethodInfo* FindMethod(const Component& c, std::string_view name) { return c.Type().FindMethod(name); }
}  // namespace

void UIEventBinding::Invoke(std::string_view where) const {
    Component* c = target.Get();
    if (!c) {
        Log::Error(std::string(where) + ": the target of its " + method + " binding is gone");
        return;
    }
    const MethodInfo* m = FindMethod(*c, method);
    if (!m) {
        Log::Error(std::string(where) + ": " + c->Type().name + " has no handler " + method);
        return;
    }
    ReadContext ctx{std::string(where), "/arg", nullptr, nullptr};
    try {
        Scene::RunningScope running(c->GetScene(), *c);
        m->invoke(*c, arg ? &*arg : nullptr, ctx);
    } catch (const LoadError& e) {
        Log::Error(e.what());
    }
}

void FieldCodec<UIEventBinding>::Read(UIEventBinding& out, const Json& j, const ReadContext& ctx) {
    const char* expected =
        "a binding {\"target\": {\"ref\": id, \"component\": Type}, \"method\": name, \"arg\": value}";
    if (!j.is_object() || !j.contains("target") || !j.contains("method")) ctx.Fail(expected, j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "method" && it.key() != "arg") {
            ctx.Child(it.key()).FailWith("unknown binding key \"" + it.key() + "\" (target, method, arg)");
        }
    }
    UIEventBinding b;
    FieldCodec<std::string>::Read(b.method, j["method"], ctx.Child("method"));
    const Json& t = j["target"];
    ReadContext tc = ctx.Child("target");
    SceneObject* obj = codec::ReadObjectRef(t, tc, true);
    if (!obj) tc.Fail("{\"ref\": id, \"component\": Type}", t);

    const TypeInfo* wanted = nullptr;
    if (t.contains("component")) {
        if (!t["component"].is_string()) tc.Child("component").Fail("a component type name", t["component"]);
        wanted = TypeRegistry::Get().Find(t["component"].get<std::string>());
        if (!wanted) tc.Child("component").Fail("a component type", t["component"]);
    }
    Component* target = nullptr;
    for (const auto& c : obj->Components()) {
        if (wanted ? wanted->isInstance(*c) : FindMethod(*c, b.method) != nullptr) {
            target = c.get();
            break;
        }
    }
    if (!target) {
        tc.FailWith(wanted ? "object \"" + t["ref"].get<std::string>() + "\" has no " + wanted->name + " component"
                           : "no component of object \"" + t["ref"].get<std::string>() + "\" has a handler \"" +
                                 b.method + "\"");
    }
    const MethodInfo* m = FindMethod(*target, b.method);
    if (!m) {
        std::string known;
        for (const MethodInfo& mi : target->Type().methods) known += (known.empty() ? "" : ", ") + mi.name;
        ctx.Child("method").FailWith(target->Type().name + " has no handler \"" + b.method +
                                     "\" (handlers: " + (known.empty() ? "none" : known) + ")");
    }
    if (j.contains("arg")) {
        if (!m->argTypeName) ctx.Child("arg").FailWith(b.method + " takes no argument");
        m->checkArg(j["arg"], ctx.Child("arg"));
        b.arg = j["arg"];
    } else if (m->argTypeName) {
        ctx.FailWith(b.method + " needs an \"arg\" (" + m->argTypeName() + ")");
    }
    b.target = Ref<Component>(target);
    out = std::move(b);
}

Json FieldCodec<UIEventBinding>::Write(const UIEventBinding& b) {
    Json j;
    j["target"] = codec::WriteRefPath(b.target.Get());
    j["component"] = b.target ? Json(b.target->Type().name) : Json(nullptr);
    j["method"] = b.method;
    if (b.arg) j["arg"] = *b.arg;
    return j;
}

void FieldCodec<UIEventBinding>::Remap(UIEventBinding& b, const RemapContext& remap) {
    if (EngineObject* copy = remap.Find(b.target.Get())) b.target = Ref<Component>(dynamic_cast<Component*>(copy));
}
