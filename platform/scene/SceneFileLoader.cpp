/*
 * Turns a parsed scene file and its imports into the objects and components of a Scene, using a
 * Builder that lives for one load. Reading the JSON creates the objects and registers their ids,
 * while components, field values and placed copies wait in pending lists that point back into the
 * JSON. Run works through those lists in a fixed order: components, template fields, copies,
 * remaining fields, then the world bounds. A ReadContext travels with each pending entry, so a
 * late failure still names the right file and path. A failed check throws and leaves the scene
 * half built for the caller to drop.
 */
#include "platform/scene/SceneFileLoader.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "platform/core/FileLimits.h"
#include "platform/core/Spelling.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/JsonFile.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"

namespace {

// What a misspelt key or type in a level file was probably meant to be.
std::vector<std::string_view> FieldNames(const TypeInfo& type) {
    // ReadFields handles "enabled" itself, ahead of the field table, so it is added by hand for
    // the suggestions to cover it.
    std::vector<std::string_view> names{"enabled"};
    for (const FieldInfo& f : type.fields) {
        if (f.loadable) names.push_back(f.name);
    }
    return names;
}

std::vector<std::string_view> TypeNames() {
    std::vector<std::string_view> names;
    for (const TypeInfo* t : TypeRegistry::Get().All()) names.push_back(t->name);
    return names;
}

// An object that exists but has no components yet. The json pointer leads into the caller's root
// or into documents_, so both must stay in place until Run ends.
struct PendingObject {
    SceneObject* object;
    const Json* json;
    ReadContext ctx;
    SceneObject* templateRoot;  // null for scene objects
};

// A copy can't be made while its entry is read: its template may come later in the file and has no
// field values yet. A null parent means the copy becomes a root.
struct PendingInstance {
    const Json* json;
    ReadContext ctx;
    SceneObject* parent;
    size_t rootIndex;  // where it stands among the roots read before it
};

// A component waiting for its field values. templateRoot decides whether they are read before the
// copies are made, and which template's inner ids they may name. It is null for scene objects and
// for settings on a copy.
struct PendingComponent {
    Component* component;
    const Json* json;
    ReadContext ctx;
    SceneObject* templateRoot;
    bool onCopy = false;  // settings for a placed copy of a template
};

// Turns ids into objects for the field codecs, which reach it through ReadContext::refs. The
// answer depends on who asks, so ReadFields must set reader before it reads a component.
class FileResolver final : public ReferenceResolver {
public:
    // Scene objects, prototypes and placed copies share this one id space, across all files of the
    // load.
    std::map<std::string, SceneObject*, std::less<>> ids;
    std::map<const SceneObject*, SceneObject*> templateRootOf;  // prototype -> its template root
    SceneObject* reader = nullptr;                              // template root of the reader

    // Objects outside templates can be named from anywhere, but a prototype just from fields of
    // its own template. For scene fields reader is null, which matches no template root, so a
    // prototype is refused there. Copies get their ids after the template fields are read, so a
    // template field can't name a copy.
    SceneObject* FindObject(const std::string& id, const ReadContext& ctx) const override {
        auto it = ids.find(id);
        if (it == ids.end()) ctx.FailWith("unknown id \"" + id + "\"");
        SceneObject* target = it->second;
        if (target->IsPrototype()) {
            SceneObject* root = templateRootOf.at(target);
            if (root != reader) {
                ctx.FailWith("\"" + id + "\" is inside a template; refer to the template with {\"template\": \"" +
                             root->name + "\"} or only from within it");
            }
        }
        return target;
    }

    // Only a template's root qualifies. A prototype with a parent is an inner part and can't be
    // placed by itself.
    SceneObject* FindTemplate(const std::string& id, const ReadContext& ctx) const override {
        auto it = ids.find(id);
        if (it == ids.end()) ctx.FailWith("unknown template id \"" + id + "\"");
        SceneObject* target = it->second;
        if (!target->IsPrototype() || target->Parent()) {
            ctx.FailWith("\"" + id + "\" is not a template (templates are listed under /templates)");
        }
        return target;
    }
};

class Builder {
public:
    Builder(Scene& scene, const ProjectSettings& project, const SceneFileLoader::Folder& levels,
            std::vector<std::string>* importsRead)
        : scene_(scene),
          project_(project),
          levels_(levels),
          importsRead_(importsRead) {}

    // After ReadFile the ids of all objects are known except those of placed copies. Scene fields
    // therefore wait until the copies are placed, so that they can name a copy's id too.
    void Run(const Json& root, const std::string& file) {
        ReadFile(root, Context(file), true);
        for (PendingObject& p : objects_) CreateComponents(p);
        // Templates' fields first, so placed copies copy their values; then the copies, whose own
        // settings are read with the scene's fields.
        std::vector<PendingComponent> sceneComponents;
        for (PendingComponent& p : components_) {
            if (p.templateRoot) ReadFields(p);
            else sceneComponents.push_back(p);
        }
        // This must come before the copies are placed: PlaceInstance appends its settings to
        // components_, and assigning the list afterwards would drop them.
        components_ = std::move(sceneComponents);
        size_t placedRoots = 0;  // earlier copies placed among the roots shift the later ones
        for (const PendingInstance& p : instances_) {
            PlaceInstance(p, placedRoots);
            if (!p.parent) ++placedRoots;
        }
        for (PendingComponent& p : components_) ReadFields(p);
        // Bounds depend on the parents, so they are checked once the hierarchy is complete.
        // objects_ covers scene objects and prototypes; the objects Instantiate made have no entry
        // there, so copies are walked from their roots.
        for (const PendingObject& p : objects_) CheckWorldBounds(*p.object, p.ctx);
        for (const auto& [copy, ctx] : copies_) CheckCopy(*copy, Depth(*copy), ctx);
    }

private:
    static constexpr int kMaxImportDepth = 8;

    // The context points at this builder's resolver and project, so it must not outlive the
    // builder. Each imported file starts from a fresh one, which makes its messages name that file
    // and a path from its own top level.
    ReadContext Context(const std::string& file) {
        ReadContext c;
        c.file = file;
        c.refs = &resolver_;
        c.project = &project_;
        return c;
    }

    // Imports go first, so their ids are registered when this file's objects name a "parent".
    // Objects may precede the templates they copy, because copies are looked up later.
    void ReadFile(const Json& root, const ReadContext& ctx, bool isScene) {
        if (!root.is_object()) ctx.Fail("an object with \"objects\" and \"templates\"", root);
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() != "objects" && it.key() != "templates" && it.key() != "imports") {
                ctx.Child(it.key()).FailWith("unknown key \"" + it.key() +
                                             "\" (expected \"imports\", \"objects\" or \"templates\")");
            }
        }
        // An imported file may hold templates alone.
        if (isScene && !root.contains("objects")) ctx.FailWith("missing \"objects\"");
        if (root.contains("imports")) ReadImports(root["imports"], ctx.Child("imports"));
        if (root.contains("objects")) ReadList(root["objects"], ctx.Child("objects"), false);
        if (root.contains("templates")) ReadList(root["templates"], ctx.Child("templates"), true);
    }

    // Checks the name segment by segment, so each part must be a scene name in its own right. For
    // "common/Screens" the slash is at 6, so "common" is checked first, then start becomes 7 and
    // "Screens" is checked as the last segment.
    static bool IsValidImportName(const std::string& name) {
        if (name.empty() || name.size() > 256) return false;
        size_t start = 0;
        while (true) {
            size_t slash = name.find('/', start);
            std::string_view segment(name.data() + start, (slash == std::string::npos ? name.size() : slash) - start);
            if (!ProjectSettings::IsValidSceneName(segment)) return false;
            if (slash == std::string::npos) return true;
            start = slash + 1;
        }
    }

    void ReadImports(const Json& list, const ReadContext& ctx) {
        if (!list.is_array()) ctx.Fail("a list of file names in the levels folder", list);
        for (size_t i = 0; i < list.size(); ++i) {
            ReadContext ic = ctx.Child(i);
            if (!list[i].is_string() || !IsValidImportName(list[i].get<std::string>())) {
                ic.Fail("a file name in the levels folder like \"common/Screens\" (letters, digits, '_', '-', '/')",
                        list[i]);
            }
            const std::string name = list[i].get<std::string>();
            // importing_ holds the files being read right now, imported_ those ever started, and a
            // file enters both before its content is read. The cycle test must come first: a file
            // that imports itself is in both sets, and the other order would skip it silently.
            if (importing_.count(name)) ic.FailWith("\"" + name + "\" imports itself");
            if (imported_.count(name)) continue;
            // The scene file itself isn't counted. With eight imports open inside one another, a
            // ninth level is refused.
            if (importing_.size() >= kMaxImportDepth) ic.FailWith("imports nest more than 8 deep");
            namespace fs = std::filesystem;
            std::string path = (fs::path(levels_.path) / (name + ".json")).string();
            std::string display = (fs::path(levels_.displayName) / (name + ".json")).string();
            if (importsRead_) importsRead_->push_back(path);
            // A deque keeps references to its elements valid when more are appended. Nested
            // imports append here while ReadFile is still walking this document, and pending
            // entries point into it until Run ends; a growing vector would leave both dangling.
            documents_.push_back(ReadJsonFile(path, display));
            imported_.insert(name);
            importing_.insert(name);
            ReadFile(documents_.back(), Context(display), false);
            importing_.erase(name);
        }
    }

    void ReadList(const Json& list, const ReadContext& ctx, bool templates) {
        if (!list.is_array()) ctx.Fail("a list of objects", list);
        for (size_t i = 0; i < list.size(); ++i) {
            ReadContext oc = ctx.Child(i);
            // Templates get no parent here, and CreateObject rejects the key if one names it.
            SceneObject* parent = templates ? nullptr : ParentOf(list[i], oc);
            CreateObject(list[i], oc, parent, templates, nullptr);
        }
    }

    // A scene object of a file may name the object it goes under ("parent": id), so a level can
    // add to what it imports (buttons on a shared panel).
    SceneObject* ParentOf(const Json& j, const ReadContext& ctx) {
        // A value that isn't an object also gives null here; CreateObject reports it right
        // afterwards.
        if (!j.is_object() || !j.contains("parent")) return nullptr;
        ReadContext pc = ctx.Child("parent");
        const Json& v = j["parent"];
        if (!v.is_string()) pc.Fail("the id of an object defined before this one", v);
        // The map holds what has been read so far, which is why the parent must come first. Placed
        // copies aren't in it until PlaceInstance runs, so a copy can't be named as a parent.
        auto it = resolver_.ids.find(v.get<std::string>());
        if (it == resolver_.ids.end())
            pc.FailWith("unknown id \"" + v.get<std::string>() + "\" (the parent must come first)");
        if (it->second->IsPrototype()) pc.FailWith("\"" + v.get<std::string>() + "\" is inside a template");
        return it->second;
    }

    // The keys an object shares with a placed copy of a template: where it is and what it is called.
    // Returns false for a key it doesn't know.
    bool ReadHeaderKey(SceneObject& obj, const std::string& key, const Json& v, const ReadContext& c) {
        Transform& t = obj.GetTransform();
        if (key == "name") {
            FieldCodec<std::string>::Read(obj.name, v, c);
        } else if (key == "id") {
            std::string id;
            FieldCodec<std::string>::Read(id, v, c);
            if (id.empty()) c.Fail("a non-empty id", v);
            // emplace keeps the first owner and reports the clash, so a level can't take over an
            // id that an import already defined.
            if (!resolver_.ids.emplace(id, &obj).second) c.FailWith("duplicate id \"" + id + "\"");
        } else if (key == "tag") {
            FieldCodec<std::string>::Read(obj.tag, v, c);
        } else if (key == "layer") {
            int32_t layer = 0;
            // A name is looked up in the project, where a negative result means there is no such
            // layer. A number gets its range checked here instead.
            if (v.is_string()) {
                layer = project_.LayerByName(v.get<std::string>());
                if (layer < 0) c.Fail("a layer number 0-31 or a layer name from project.json", v);
            } else {
                FieldCodec<int32_t>::Read(layer, v, c);
                if (layer < 0 || layer > 31) c.Fail("a layer number 0-31", v);
            }
            obj.SetLayer(layer);
        } else if (key == "active") {
            bool active = true;
            FieldCodec<bool>::Read(active, v, c);
            obj.SetActive(active);
        } else if (key == "position") {
            Vec3 p;
            FieldCodec<Vec3>::Read(p, v, c);
            t.SetLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            FieldCodec<Quat>::Read(q, v, c);
            t.SetLocalRotation(q);
        } else if (key == "scale") {
            Vec3 sc{1, 1, 1};
            FieldCodec<Vec3>::Read(sc, v, c);
            t.SetLocalScale(sc);
        } else {
            return false;
        }
        return true;
    }

    // Creates one object, applies its header keys and recurses into its children. A template's
    // root arrives with a null templateRoot and becomes its own; its descendants are passed that
    // same root.
    void CreateObject(const Json& j, const ReadContext& ctx, SceneObject* parent, bool prototype,
                      SceneObject* templateRoot) {
        if (!j.is_object()) ctx.Fail("an object", j);
        // Counted in the hierarchy, not the file: a top-level object may go under another.
        if (parent && Depth(*parent) >= FileLimits::kHierarchyDepth) FailTooDeep(ctx);
        if (j.contains("template")) {
            if (prototype || depth_ > 0)
                ctx.Child("template").FailWith("only a scene file's top-level objects can be a template's copy");
            // The number of roots is noted now, while it still tells where the copy belongs; by
            // the time it is placed, later roots exist as well.
            instances_.push_back({&j, ctx, parent, scene_.Roots().size()});
            return;
        }
        CountObjects(1, ctx);
        SceneObject& obj = prototype ? scene_.CreatePrototype("Object", parent) : scene_.CreateObject("Object", parent);
        if (prototype && !templateRoot) templateRoot = &obj;
        if (prototype) {
            resolver_.templateRootOf[&obj] = templateRoot;
            // Counts the root and its descendants, so that PlaceInstance can charge for a copy in
            // advance. A template of 5 objects placed 3 times counts 5 when read and 15 for the
            // copies, 20 in all.
            ++templateSize_[templateRoot];
        }

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            ReadContext c = ctx.Child(key);
            if (key == "components" || key == "children") continue;
            // ReadList has already resolved this key through ParentOf and passed the result in, so
            // it just needs to be allowed here. Children also have a parent, so depth_ is what
            // tells them apart from top-level objects.
            if (key == "parent") {
                if (parent == nullptr || depth_ > 0 || prototype)
                    c.FailWith("only a scene file's top-level objects can name a parent");
                continue;
            }
            if (!ReadHeaderKey(obj, key, it.value(), c)) {
                c.FailWith("unknown key \"" + key +
                           "\" (an object has id, name, tag, layer, active, position, rotation, scale, components, "
                           "children, parent, template)");
            }
        }
        // Queued before the children are read, so an object gets its components ahead of its
        // descendants.
        objects_.push_back({&obj, &j, ctx, templateRoot});
        ++depth_;
        // Restores depth_ however the function is left. The next top-level object relies on
        // finding it at 0 again.
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        if (j.contains("children")) {
            const Json& children = j["children"];
            ReadContext cc = ctx.Child("children");
            if (!children.is_array()) cc.Fail("a list of objects", children);
            for (size_t i = 0; i < children.size(); ++i) {
                CreateObject(children[i], cc.Child(i), &obj, prototype, templateRoot);
            }
        }
    }

    // A placed copy of a template: {"template": id, "position": ..., "components": [{"type": T, field: value}]}
    // copies the template and then sets the copy's header keys and the named fields of the first
    // component of each listed type on the copy's root — or on the copy's descendant named by
    // "object" (a path such as "Body" or "Arm/Hand").
    void PlaceInstance(const PendingInstance& p, size_t earlierInstances) {
        const Json& j = *p.json;
        ReadContext tc = p.ctx.Child("template");
        if (!j["template"].is_string()) tc.Fail("a template id", j["template"]);
        SceneObject* root = resolver_.FindTemplate(j["template"].get<std::string>(), tc);
        // Charged before copying, so a copy that would exceed the limit is never made.
        CountObjects(templateSize_[root], p.ctx);
        SceneObject* copy = scene_.Instantiate(TemplateRef{Ref<SceneObject>(root)});
        copies_.emplace_back(copy, p.ctx);
        // Roots keep the order of the file. With roots A, copy X, B, copy Y, X was noted at index
        // 1 and Y at 2, as neither copy existed then. X goes to 1 + 0 = 1 and Y to 2 + 1 = 3,
        // which gives A, X, B, Y. A copy under a parent doesn't shift the roots.
        if (p.parent) copy->GetTransform().SetParent(&p.parent->GetTransform(), false);
        else scene_.MoveRoot(*copy, p.rootIndex + earlierInstances);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            ReadContext c = p.ctx.Child(key);
            if (key == "template" || key == "parent") continue;
            if (key == "components") {
                const Json& list = it.value();
                if (!list.is_array()) c.Fail("a list of {\"type\": T, field: value} to set on the copy", list);
                for (size_t i = 0; i < list.size(); ++i) {
                    ReadContext cc = c.Child(i);
                    const Json& cj = list[i];
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                        cc.Fail("{\"type\": T, field: value}", cj);
                    }
                    const TypeInfo* type = TypeRegistry::Get().Find(cj["type"].get<std::string>());
                    if (!type)
                        cc.Child("type").FailWith("unknown component type \"" + cj["type"].get<std::string>() + "\"" +
                                                  DidYouMean(cj["type"].get<std::string>(), TypeNames()));
                    SceneObject* holder = copy;
                    if (cj.contains("object")) {
                        ReadContext oc = cc.Child("object");
                        if (!cj["object"].is_string()) oc.Fail("the path of an object of the template", cj["object"]);
                        // The copy's path is asked for at this point because a "name" key may or
                        // may not have been applied already, depending on the order of the keys.
                        holder = scene_.FindObject(copy->Path() + "/" + cj["object"].get<std::string>());
                        if (!holder)
                            oc.FailWith("the template has no object \"" + cj["object"].get<std::string>() + "\"");
                    }
                    Component* target = nullptr;
                    // If several components match, the first one on the holder is set, so a second
                    // entry of the same type reaches the same component again.
                    for (const auto& comp : holder->Components()) {
                        if (type->isInstance(*comp)) {
                            target = comp.get();
                            break;
                        }
                    }
                    if (!target)
                        cc.Child("type").FailWith("the template's " +
                                                  (holder == copy ? std::string("root") : holder->name) + " has no " +
                                                  type->name + " to set");
                    // The values are read later, in Run's last field pass, because they may name
                    // copies that haven't been placed yet. A null templateRoot makes them resolve
                    // ids as scene fields do.
                    components_.push_back({target, &cj, cc, nullptr, true});
                }
                continue;
            }
            if (key == "children") c.FailWith("a template's copy takes its children from the template");
            if (!ReadHeaderKey(*copy, key, it.value(), c)) {
                c.FailWith("unknown key \"" + key +
                           "\" (a template's copy has template, id, name, tag, layer, active, position, rotation, "
                           "scale, parent, components)");
            }
        }
    }

    // Adds the components in file order and queues their fields. No field is read yet, so that
    // fields can refer to components and objects defined further on.
    void CreateComponents(PendingObject& p) {
        if (!p.json->contains("components")) return;
        const Json& list = (*p.json)["components"];
        ReadContext lc = p.ctx.Child("components");
        if (!list.is_array()) lc.Fail("a list of components", list);
        if (list.size() > FileLimits::kComponentsPerObject) {
            lc.FailWith("an object holds at most " + std::to_string(FileLimits::kComponentsPerObject) +
                        " components, this one " + std::to_string(list.size()));
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& cj = list[i];
            ReadContext cc = lc.Child(i);
            if (!cj.is_object()) cc.Fail("a component {\"type\": ClassName, ...}", cj);
            if (!cj.contains("type") || !cj["type"].is_string()) cc.FailWith("missing \"type\"");
            const std::string& typeName = cj["type"].get_ref<const std::string&>();
            const TypeInfo* type = TypeRegistry::Get().Find(typeName);
            if (!type) {
                cc.Child("type").FailWith("unknown component type \"" + typeName + "\"" +
                                          DidYouMean(typeName, TypeNames()));
            }
            Component* c = p.object->AddComponent(*type);
            components_.push_back({c, &cj, cc, p.templateRoot});
        }
    }

    // Adds first and compares afterwards, so a total exactly at the limit still passes.
    void CountObjects(size_t more, const ReadContext& ctx) {
        objectCount_ += more;
        if (objectCount_ > FileLimits::kObjectsPerScene) {
            ctx.FailWith("the scene holds more than " + std::to_string(FileLimits::kObjectsPerScene) +
                         " objects (with its imports, templates and placed copies)");
        }
    }

    // Every object's world position and scale stay within the range any number of a file has,
    // however the hierarchy multiplies them, so the simulation never computes with infinities.
    static void CheckWorldBounds(const SceneObject& obj, const ReadContext& ctx) {
        const Transform& t = obj.GetTransform();
        // Written as a negated "within" test so that NaN counts as outside: a comparison with NaN
        // is false, and the negation turns that into a failure. Limits on single numbers aren't
        // enough, as a scale of 2000 under a scale of 2000 already gives 4000000.
        auto outside = [](Vec3 v) {
            return !(std::fabs(v.x) <= FileLimits::kNumberMagnitude && std::fabs(v.y) <= FileLimits::kNumberMagnitude &&
                     std::fabs(v.z) <= FileLimits::kNumberMagnitude);
        };
        auto shown = [](Vec3 v) { return FieldCodec<Vec3>::Write(v).dump(); };
        if (Vec3 p = t.Position(); outside(p)) {
            ctx.FailWith("the world position of \"" + obj.Path() + "\" is " + shown(p) +
                         ", beyond -1000000 to 1000000 (positions and scales multiply down the hierarchy)");
        }
        if (Vec3 sc = t.LossyScale(); outside(sc)) {
            ctx.FailWith("the world scale of \"" + obj.Path() + "\" is " + shown(sc) +
                         ", beyond -1000000 to 1000000 (scales multiply down the hierarchy)");
        }
    }

    // A placed copy brings the template's objects, under wherever the copy was placed.
    static void CheckCopy(const SceneObject& obj, int depth, const ReadContext& ctx) {
        // The copy's root comes in with its real depth in the scene. Placed under a parent at
        // depth 3 it is at 4, and its children are checked as 5.
        if (depth > FileLimits::kHierarchyDepth) FailTooDeep(ctx);
        CheckWorldBounds(obj, ctx);
        for (const Transform* child : obj.GetTransform().Children()) CheckCopy(child->Object(), depth + 1, ctx);
    }

    // Objects from the root down to this one.
    static int Depth(const SceneObject& obj) {
        // A root counts as 1 and its child as 2. CreateObject compares the parent's depth with >=,
        // since the new object would be one deeper.
        int depth = 1;
        for (const SceneObject* o = obj.Parent(); o; o = o->Parent()) ++depth;
        return depth;
    }

    [[noreturn]] static void FailTooDeep(const ReadContext& ctx) {
        ctx.FailWith("objects nest more than " + std::to_string(FileLimits::kHierarchyDepth) + " deep");
    }

    // Applies the JSON keys to one component. Field names are looked up in the component's own
    // type, which for a copy's settings may differ from the "type" written in the file.
    void ReadFields(PendingComponent& p) {
        const TypeInfo& type = p.component->Type();
        resolver_.reader = p.templateRoot;
        for (auto it = p.json->begin(); it != p.json->end(); ++it) {
            const std::string& key = it.key();
            // On a copy "object" chose the holder and has been used up. On an ordinary component
            // it is treated like any other field name.
            if (key == "type" || (p.onCopy && key == "object")) continue;
            ReadContext fc = p.ctx.Child(key);
            if (key == "enabled") {
                bool enabled = true;
                FieldCodec<bool>::Read(enabled, it.value(), fc);
                p.component->SetEnabled(enabled);
                continue;
            }
            const FieldInfo* field = type.FindField(key);
            if (!field)
                fc.FailWith("unknown field \"" + key + "\" of " + type.name + DidYouMean(key, FieldNames(type)));
            field->read(*p.component, it.value(), fc);
        }
        // Runs once all the keys are applied, so it can judge fields against one another. A
        // component listed without fields is validated too, and one set on a copy is validated
        // again with its new values.
        if (type.validate) type.validate(*p.component, p.ctx);
    }

    Scene& scene_;
    const ProjectSettings& project_;
    SceneFileLoader::Folder levels_;
    std::vector<std::string>* importsRead_;
    FileResolver resolver_;
    std::deque<Json> documents_;  // imported files; the pending lists point into them
    // Names as written in "imports", without folder or extension.
    std::set<std::string> imported_, importing_;
    int depth_ = 0;  // nesting of the object being read (0: a top-level object)
    size_t objectCount_ = 0;
    std::map<const SceneObject*, size_t> templateSize_;         // template root -> its objects
    std::vector<std::pair<SceneObject*, ReadContext>> copies_;  // placed copies of templates
    std::vector<PendingObject> objects_;
    std::vector<PendingComponent> components_;
    std::vector<PendingInstance> instances_;
};

}  // namespace

// Everything pending dies with the builder when this returns or throws, so root needs to live just
// for the call. On a throw the scene keeps what was created so far and must be discarded.
void SceneFileLoader::Build(Scene& scene, const Json& root, const std::string& displayName,
                            const ProjectSettings& project, const Folder& levels,
                            std::vector<std::string>* importsRead) {
    Builder builder(scene, project, levels, importsRead);
    builder.Run(root, displayName);
}
