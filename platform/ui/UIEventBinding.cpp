/*
 * Resolves a binding completely while the file is read, so a later click only checks that the
 * target still exists and runs the stored call. Read finds the object, then the component, then
 * the method, and binds the argument last; each step needs the result of the one before. Remap
 * points a copied binding at the copied objects.
 */
#include "platform/ui/UIEventBinding.h"

#include "platform/core/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

void UIEventBinding::Invoke(std::string_view where) const {
    Component* c = target.Get();
    // call is also null in a binding that was never read, and the same error covers that case.
    if (!c || !call) {
        Log::Error(std::string(where) + ": the target of its " + method + " binding is gone");
        return;
    }
    // A named local, so the scope stays open until the handler returns.
    Scene::RunningScope running(c->GetScene(), *c);
    call->Invoke(*c);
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
    // Filled apart from out, which is assigned only once everything has been resolved.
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
    // With a component named, the first one of that type is taken whether or not it has the
    // method; the method is looked up only afterwards.
    for (const auto& c : obj->Components()) {
        if (wanted ? wanted->isInstance(*c) : c->Type().FindMethod(b.method) != nullptr) {
            target = c.get();
            break;
        }
    }
    if (!target) {
        tc.FailWith(wanted ? "object \"" + t["ref"].get<std::string>() + "\" has no " + wanted->name + " component"
                           : "no component of object \"" + t["ref"].get<std::string>() + "\" has a handler \"" +
                                 b.method + "\"");
    }
    const Json* arg = j.contains("arg") ? &j["arg"] : nullptr;
    const MethodInfo& m = target->Type().ResolveMethod(b.method, arg, ctx);
    b.call = m.bind(arg, arg ? ctx.Child("arg") : ctx);
    // arg points into j, so the binding keeps its own copy.
    if (arg) b.arg = *arg;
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
    // A target that remap does not know stays as it was, so a copy can still call an object
    // outside the copied hierarchy.
    if (EngineObject* copy = remap.Find(b.target.Get())) b.target = Ref<Component>(dynamic_cast<Component*>(copy));
    // The call is const and shared by copies of the binding, so it is replaced, not edited.
    if (b.call) b.call = b.call->Remapped(remap);
}
