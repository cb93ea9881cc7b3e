#pragma once
// FieldCodec<T>: how a reflected field of type T is read from a scene file, written to a dump,
// named in --describe, and fixed up when Instantiate copies a template.
//
//   static std::string TypeName();
//   static void Read(T& out, const Json& j, const ReadContext& ctx);   // ctx.Fail on bad data
//   static Json Write(const T& value);
//   static void Remap(T& value, const RemapContext& remap);            // optional
//   static constexpr bool kLoadable = false;                           // optional: dump only
//
// Modules add codecs for their own value types by specialising FieldCodec next to the type.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/ColorRGBA.h"
#include "platform/core/FileLimits.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/EnumInfo.h"
#include "platform/scene/Json.h"
#include "platform/scene/LayerMask.h"
#include "platform/scene/ReadContext.h"
#include "platform/scene/Routine.h"
#include "platform/scene/TemplateRef.h"

class Component;
class SceneObject;

// Instantiate's map from template objects and components to their copies.
class RemapContext {
public:
    void Add(const EngineObject* original, EngineObject* copy) { map_[original] = copy; }
    // The copy of `original`, or nullptr when it lies outside the copied hierarchy.
    EngineObject* Find(const EngineObject* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const EngineObject*, EngineObject*> map_;
};

template <class T, class Enable = void>
struct FieldCodec;

template <class T>
concept HasRemap = requires(T& v, const RemapContext& r) {
    FieldCodec<T>::Remap(v, r);
};
template <class T>
concept IsLoadable = !requires {
    FieldCodec<T>::kLoadable;
}
|| FieldCodec<T>::kLoadable;

namespace codec {
// What a float field accepts, as messages say it.
inline constexpr const char* kNumberRange = "a number from -1000000 to 1000000";
static_assert(FileLimits::kNumberMagnitude == 1e6 && FileLimits::kListEntries == 10000, "messages name the limits");
void ReadFloat(float& out, const Json& j, const ReadContext& ctx);
void ReadFloats(float* out, size_t n, const Json& j, const ReadContext& ctx, const char* expected);
void ReadInt(int32_t& out, const Json& j, const ReadContext& ctx);
Json WriteFloats(const float* v, size_t n);
// "Parent/Child" for objects and for components (their object's path), null when empty.
Json WriteRefPath(const EngineObject* target);
SceneObject* ReadObjectRef(const Json& j, const ReadContext& ctx, bool allowComponentKey);
// The component a `{"ref": id, "component": Type}` names, checked with `accepts`.
Component* ReadComponentRef(const Json& j, const ReadContext& ctx, std::string_view fieldType,
                            bool (*accepts)(Component*));
SceneObject* ReadTemplateRef(const Json& j, const ReadContext& ctx);
void ReadLayerMask(LayerMask& out, const Json& j, const ReadContext& ctx);
}  // namespace codec

template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static void Read(bool& out, const Json& j, const ReadContext& ctx) {
        if (!j.is_boolean()) ctx.Fail("true or false", j);
        out = j.get<bool>();
    }
    static Json Write(bool v) { return v; }
};

template <>
struct FieldCodec<int32_t> {
    static std::string TypeName() { return "int"; }
    static void Read(int32_t& out, const Json& j, const ReadContext& ctx) { codec::ReadInt(out, j, ctx); }
    static Json Write(int32_t v) { return v; }
};

template <>
struct FieldCodec<float> {
    static std::string TypeName() { return "float"; }
    static void Read(float& out, const Json& j, const ReadContext& ctx) { codec::ReadFloat(out, j, ctx); }
    static Json Write(float v) { return FloatForJson(v); }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static void Read(std::string& out, const Json& j, const ReadContext& ctx) {
        if (!j.is_string()) ctx.Fail("a string", j);
        out = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static std::string TypeName() { return "Vec2"; }
    static void Read(Vec2& out, const Json& j, const ReadContext& ctx) {
        codec::ReadFloats(&out.x, 2, j, ctx, "[x, y]");
    }
    static Json Write(Vec2 v) { return codec::WriteFloats(&v.x, 2); }
};

template <>
struct FieldCodec<Vec3> {
    static std::string TypeName() { return "Vec3"; }
    static void Read(Vec3& out, const Json& j, const ReadContext& ctx) {
        codec::ReadFloats(&out.x, 3, j, ctx, "[x, y, z]");
    }
    static Json Write(Vec3 v) { return codec::WriteFloats(&v.x, 3); }
};

// Rotations are written as Euler degrees [pitch, heading, roll].
template <>
struct FieldCodec<Quat> {
    static std::string TypeName() { return "rotation (Euler degrees)"; }
    static void Read(Quat& out, const Json& j, const ReadContext& ctx) {
        Vec3 e;
        codec::ReadFloats(&e.x, 3, j, ctx, "Euler degrees [x, y, z]");
        out = Quat::Euler(e);
    }
    static Json Write(Quat q) {
        Vec3 e = q.EulerAngles();
        return codec::WriteFloats(&e.x, 3);
    }
};

// Colours: [r, g, b, a], or [r, g, b] with alpha 1.
template <>
struct FieldCodec<ColorRGBA> {
    static std::string TypeName() { return "ColorRGBA"; }
    static void Read(ColorRGBA& out, const Json& j, const ReadContext& ctx) {
        if (j.is_array() && j.size() == 3) {
            out.a = 1.0f;
            codec::ReadFloats(&out.r, 3, j, ctx, "[r, g, b, a]");
        } else {
            codec::ReadFloats(&out.r, 4, j, ctx, "[r, g, b, a]");
        }
    }
    static Json Write(ColorRGBA c) { return codec::WriteFloats(&c.r, 4); }
};

template <>
struct FieldCodec<LayerMask> {
    static std::string TypeName() { return "LayerMask"; }
    static void Read(LayerMask& out, const Json& j, const ReadContext& ctx) { codec::ReadLayerMask(out, j, ctx); }
    static Json Write(LayerMask m) { return m.value; }
};

template <ReflectedEnum E>
struct FieldCodec<E> {
    static std::string TypeName() {
        std::string_view n = EnumInfo<E>::Name();
        auto colon = n.rfind(':');
        return std::string(colon == std::string_view::npos ? n : n.substr(colon + 1));
    }
    static void Read(E& out, const Json& j, const ReadContext& ctx) {
        const auto& values = EnumInfo<E>::Values();
        if (j.is_string()) {
            for (const auto& [name, v] : values) {
                if (name == j.get<std::string>()) {
                    out = v;
                    return;
                }
            }
        } else if (j.is_number_integer()) {
            for (const auto& [name, v] : values) {
                if (static_cast<int64_t>(v) == j.get<int64_t>()) {
                    out = v;
                    return;
                }
            }
        }
        std::string expected = "one of";
        for (const auto& [name, v] : values) {
            expected += ' ';
            expected += name;
        }
        ctx.Fail(expected, j);
    }
    static Json Write(E v) {
        std::string_view n = EnumName(v);
        if (n.empty()) return static_cast<int64_t>(v);
        return std::string(n);
    }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static std::string TypeName() { return "ref SceneObject"; }
    static void Read(Ref<SceneObject>& out, const Json& j, const ReadContext& ctx);
    static Json Write(const Ref<SceneObject>& r);
    static void Remap(Ref<SceneObject>& r, const RemapContext& remap);
};

template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Ref<T>> {
    static std::string TypeName();
    static void Read(Ref<T>& out, const Json& j, const ReadContext& ctx) {
        Component* c = codec::ReadComponentRef(j, ctx, TypeName(),
                                               [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
        out = Ref<T>(dynamic_cast<T*>(c));
    }
    static Json Write(const Ref<T>& r) { return codec::WriteRefPath(r.Get()); }
    static void Remap(Ref<T>& r, const RemapContext& remap) {
        if (EngineObject* copy = remap.Find(r.Get())) r = Ref<T>(dynamic_cast<T*>(copy));
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static std::string TypeName() { return "template"; }
    static void Read(TemplateRef& out, const Json& j, const ReadContext& ctx);
    static Json Write(const TemplateRef& t);
};

// A pending routine: dumped (its id, or null), never read from files, and not carried over by
// Instantiate (a copy has no routine of its own yet).
template <>
struct FieldCodec<RoutineHandle> {
    static constexpr bool kLoadable = false;
    static std::string TypeName() { return "routine"; }
    static void Read(RoutineHandle&, const Json&, const ReadContext&) {}
    static Json Write(RoutineHandle h) { return h ? Json(h.id) : Json(nullptr); }
    static void Remap(RoutineHandle& h, const RemapContext&) { h = {}; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() {
        // Appended, not "list of " + ...: GCC 12 at -O3 reports false bounds errors on that.
        std::string name = "list of ";
        name += FieldCodec<T>::TypeName();
        return name;
    }
    static void Read(std::vector<T>& out, const Json& j, const ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("a list", j);
        if (j.size() > FileLimits::kListEntries) ctx.Fail("a list of at most 10000 entries", j);
        std::vector<T> values;
        values.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            T value{};  // through a value: std::vector<bool> has no bool& to read into
            FieldCodec<T>::Read(value, j[i], ctx.Child(i));
            values.push_back(std::move(value));
        }
        out = std::move(values);
    }
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
    static void Remap(std::vector<T>& v, const RemapContext& remap) {
        if constexpr (HasRemap<T>) {
            for (T& x : v) FieldCodec<T>::Remap(x, remap);
        }
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static std::string TypeName() {
        std::string name = "array of " + std::to_string(N);
        name += ' ';
        name += FieldCodec<T>::TypeName();
        return name;
    }
    static void Read(std::array<T, N>& out, const Json& j, const ReadContext& ctx) {
        if (!j.is_array() || j.size() > N) ctx.Fail("a list of at most " + std::to_string(N), j);
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(out[i], j[i], ctx.Child(i));
    }
    static Json Write(const std::array<T, N>& v) {
        Json a = Json::array();
        for (const T& x : v) a.push_back(FieldCodec<T>::Write(x));
        return a;
    }
    static void Remap(std::array<T, N>& v, const RemapContext& remap) {
        if constexpr (HasRemap<T>) {
            for (T& x : v) FieldCodec<T>::Remap(x, remap);
        }
    }
};

#include "platform/scene/TypeRegistry.h"

template <class T>
requires std::is_base_of_v<Component, T> std::string FieldCodec<Ref<T>>::TypeName() {
    const TypeInfo* info = TypeRegistry::Get().Find(typeid(T));
    return "ref " + (info ? info->name : std::string("Component"));
}
