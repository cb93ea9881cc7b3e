/*
 * Converts between JSON and field values for the codecs declared in the header. Readers check the
 * JSON first and report a mismatch through the context, whose path is extended with Child so that
 * the message points at the offending entry. The code after a Fail or FailWith relies on that call
 * not returning. References are looked up through ctx.refs and layer names through ctx.project,
 * either of which may be absent.
 */
#include "platform/scene/FieldCodec.h"

#include <cmath>
#include <limits>

#include "platform/core/FileLimits.h"
#include "platform/scene/Component.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneObject.h"

namespace codec {

void ReadFloat(float& out, const Json& j, const ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("a number", j);
    double d = j.get<double>();
    // Written as a negated test so NaN is refused too; the bound is checked on the double, before
    // narrowing to float.
    if (!(std::fabs(d) <= FileLimits::kNumberMagnitude)) ctx.Fail(kNumberRange, j);
    out = static_cast<float>(d);
}

// Writes through a pointer to n consecutive floats, so callers such as the Vec3 codec depend on
// their members lying side by side. Entries before a bad one have already been stored.
void ReadFloats(float* out, size_t n, const Json& j, const ReadContext& ctx, const char* expected) {
    if (!j.is_array() || j.size() != n) ctx.Fail(expected, j);
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) ctx.Fail(expected, j);
        ReadFloat(out[i], j[i], ctx.Child(i));
    }
}

void ReadInt(int32_t& out, const Json& j, const ReadContext& ctx) {
    if (j.is_number_integer()) {
        // Unsigned values are tested as uint64_t first: read as int64_t, 18446744073709551615
        // would turn into -1 and pass the range check.
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) ctx.Fail("a 32-bit integer", j);
            out = static_cast<int32_t>(u);
            return;
        }
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            ctx.Fail("a 32-bit integer", j);
        }
        out = static_cast<int32_t>(v);
        return;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Whole-valued floats count as integers: 3.0 is read as 3, while 3.5 fails. The range test
        // must come before the cast, which is undefined for values that don't fit.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int32_t>::min() &&
            d <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(d);
            return;
        }
    }
    ctx.Fail("an integer", j);
}

Json WriteFloats(const float* v, size_t n) {
    Json a = Json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(FloatForJson(v[i]));
    return a;
}

// A null target falls through both casts and is written as null. A component is written as its
// object's path, so the dump doesn't tell which component was meant.
Json WriteRefPath(const EngineObject* target) {
    const SceneObject* obj = dynamic_cast<const SceneObject*>(target);
    if (!obj) {
        if (auto* c = dynamic_cast<const Component*>(target)) obj = &c->Object();
    }
    if (!obj) return nullptr;
    return obj->IsPrototype() ? "template:" + obj->Path() : obj->Path();
}

namespace {
// Returns a pointer to the string inside j, valid only while j is alive and unchanged. Unexpected
// keys are refused, so a misspelt one isn't silently ignored.
const std::string* RefId(const Json& j, const ReadContext& ctx, bool allowComponentKey, const char* expected) {
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) ctx.Fail(expected, j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "ref" && !(allowComponentKey && it.key() == "component")) ctx.Fail(expected, j);
    }
    return j["ref"].get_ptr<const std::string*>();
}
}  // namespace

SceneObject* ReadObjectRef(const Json& j, const ReadContext& ctx, bool allowComponentKey) {
    if (j.is_null()) return nullptr;
    const std::string* id = RefId(j, ctx, allowComponentKey, "{\"ref\": id} or null");
    if (!ctx.refs) ctx.FailWith("references can't be used here");
    return ctx.refs->FindObject(*id, ctx);
}

// Takes the first component, in the object's own order, that passes both the optional type named
// in the file and the field's accepts test. Without a "component" key, the field's type alone
// decides.
Component* ReadComponentRef(const Json& j, const ReadContext& ctx, std::string_view fieldType,
                            bool (*accepts)(Component*)) {
    if (j.is_null()) return nullptr;
    const std::string* id = RefId(j, ctx, true, "{\"ref\": id, \"component\": Type} or null");
    if (!ctx.refs) ctx.FailWith("references can't be used here");
    SceneObject* obj = ctx.refs->FindObject(*id, ctx);
    const TypeInfo* wanted = nullptr;
    if (j.contains("component")) {
        if (!j["component"].is_string()) ctx.Child("component").Fail("a component type name", j["component"]);
        wanted = TypeRegistry::Get().Find(j["component"].get<std::string>());
        if (!wanted) ctx.Child("component").Fail("a component type", j["component"]);
    }
    for (const auto& c : obj->Components()) {
        if (wanted && !wanted->isInstance(*c)) continue;
        if (accepts(c.get())) return c.get();
    }
    // Takes the last word of the field type: "ref Camera" gives "Camera". With no space, rfind
    // gives npos, and adding 1 wraps to 0, keeping the whole text.
    std::string what = wanted ? wanted->name : std::string(fieldType.substr(fieldType.rfind(' ') + 1));
    ctx.FailWith("object \"" + *id + "\" has no " + what + " component for this " + std::string(fieldType) + " field");
}

SceneObject* ReadTemplateRef(const Json& j, const ReadContext& ctx) {
    if (j.is_null()) return nullptr;
    // Requiring size 1 means "template" must be the sole key.
    if (!j.is_object() || j.size() != 1 || !j.contains("template") || !j["template"].is_string()) {
        ctx.Fail("{\"template\": id} or null", j);
    }
    if (!ctx.refs) ctx.FailWith("templates can't be referenced here");
    return ctx.refs->FindTemplate(j["template"].get<std::string>(), ctx);
}

// Accepts a ready-made mask or a list of layers to combine: [0, 3] gives 1 | 8 = 9, and an empty
// list gives 0.
void ReadLayerMask(LayerMask& out, const Json& j, const ReadContext& ctx) {
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        // The range spans signed and unsigned 32-bit forms, so -1 is accepted and sets all 32
        // bits.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<uint32_t>::max()) {
            ctx.Fail("a 32-bit layer mask", j);
        }
        out.value = static_cast<uint32_t>(v);
        return;
    }
    if (!j.is_array()) ctx.Fail("a layer mask (a number, or a list of layer numbers or names)", j);
    uint32_t mask = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& e = j[i];
        // Stays -1 for a number out of range, an entry of another type, or a name when no project
        // is loaded, so one check below covers them all.
        int layer = -1;
        if (e.is_number_integer()) {
            auto v = e.get<int64_t>();
            if (v >= 0 && v < 32) layer = static_cast<int>(v);
        } else if (e.is_string() && ctx.project) {
            layer = ctx.project->LayerByName(e.get<std::string>());
        }
        if (layer < 0) ctx.Child(i).Fail("a layer number 0-31 or a layer name from project.json", e);
        // The unsigned 1u matters for layer 31, the top bit. Repeated layers do no harm, as OR
        // sets the same bit again.
        mask |= 1u << layer;
    }
    out.value = mask;
}

}  // namespace codec

void FieldCodec<Ref<SceneObject>>::Read(Ref<SceneObject>& out, const Json& j, const ReadContext& ctx) {
    out = Ref<SceneObject>(codec::ReadObjectRef(j, ctx, false));
}

void FieldCodec<TemplateRef>::Read(TemplateRef& out, const Json& j, const ReadContext& ctx) {
    out.root = Ref<SceneObject>(codec::ReadTemplateRef(j, ctx));
}

Json FieldCodec<Ref<SceneObject>>::Write(const Ref<SceneObject>& r) { return codec::WriteRefPath(r.Get()); }

void FieldCodec<Ref<SceneObject>>::Remap(Ref<SceneObject>& r, const RemapContext& remap) {
    // A reference to something outside the copied hierarchy has no entry in the map and keeps its
    // original target.
    if (EngineObject* copy = remap.Find(r.Get())) r = Ref<SceneObject>(static_cast<SceneObject*>(copy));
}

// Writes the root's bare name, unlike WriteRefPath, which writes a full path with a prefix for
// prototypes.
Json FieldCodec<TemplateRef>::Write(const TemplateRef& t) { return t.root ? Json(t.root->name) : Json(nullptr); }
