#pragma once
// The one reflection registry. Every component type registers once, with its fields by their
// exact names and its public handler methods; the scene loader, Instantiate, the state dump,
// the input script's `call`, UI button bindings and --describe all work from it.
// Handler methods take any number of reflectable parameters; see MethodInfo::bind.
//
// In the class:   static void Reflect(TypeBuilder<LevelData>& type);
// In its .cpp:    REGISTER_COMPONENT(LevelData)
//                 void LevelData::Reflect(TypeBuilder<LevelData>& type) {
//                     type.Doc("the level's configuration record");
//                     type.Field("numOfPuller", &LevelData::numOfPuller, "pullers left to place");
//                     type.Method("RopeCut", &LevelData::RopeCut);
//                     type.Method("CreatePuller", &LevelData::CreatePuller, "place a puller here");
//                 }
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/scene/Json.h"
#include "platform/scene/ReadContext.h"

class BoundCall;
class Component;
class RemapContext;

struct FieldInfo {
    std::string name;
    std::function<std::string()> typeName;  // lazy: referenced types may register later
    std::string doc;
    bool loadable = true;
    std::function<void(Component&, const Json&, const ReadContext&)> read;
    std::function<Json(const Component&)> write;
    std::function<void(Component& dst, const Component& src, const RemapContext&)> copy;
};

struct MethodInfo {
    std::string name;
    std::vector<std::function<std::string()>> parameterTypeNames;  // lazy, as for fields
    std::string doc;
    // Reads the arguments and returns the call, ready to make. `arg` is null when the caller
    // gives none; a method of one parameter takes the value itself, a method of several a list
    // with one value each. Bad values fail through ctx; references resolve through ctx.refs.
    std::function<std::shared_ptr<const BoundCall>(const Json* arg, const ReadContext& ctx)> bind;

    size_t Arity() const { return parameterTypeNames.size(); }
    // "VFXName, Vec3, bool"
    std::string ParameterList() const;
};

struct TypeInfo {
    std::string name;
    std::string doc;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;  // this type or a subclass
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Checks a component's values after a scene file set them; fails through ctx (whose path is
    // the component's) on bad data, e.g. a negative size.
    std::function<void(const Component&, const ReadContext&)> validate;

    const FieldInfo* FindField(std::string_view n) const;
    // The first handler of this name.
    const MethodInfo* FindMethod(std::string_view n) const;
    // The overload of handler `n` that `arg` calls (methods may share a name if their parameter
    // counts differ): no arg, the one without parameters; a list of N values, the one of N
    // parameters when there is one (N >= 2); any other arg, the one of one parameter. Fails
    // through ctx — on ctx.Child("method") for an unknown name, on ctx.Child("arg") for an
    // argument no overload takes, on ctx for a missing one — naming what the handler takes.
    const MethodInfo& ResolveMethod(std::string_view n, const Json* arg, const ReadContext& ctx) const;
};

template <class C>
class TypeBuilder;

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class C>
    const TypeInfo& Add(std::string name);

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class C>
    const TypeInfo& Of() const;
    // Every registered type, sorted by name.
    std::vector<const TypeInfo*> All() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

#include "platform/scene/BoundCall.h"
#include "platform/scene/FieldCodec.h"

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    void Doc(std::string text) { info_.doc = std::move(text); }

    // Runs after a scene file has set the component's fields; use ctx.Child(field).Fail(...).
    void Validate(std::function<void(const C&, const ReadContext&)> check) {
        auto previous = std::move(info_.validate);  // a base class's check still runs
        info_.validate = [previous, check](const Component& c, const ReadContext& ctx) {
            if (previous) previous(c, ctx);
            check(static_cast<const C&>(c), ctx);
        };
    }

    template <class F>
    void Field(const char* name, F C::*member, std::string doc = {}) {
        FieldInfo f;
        f.name = name;
        f.typeName = [] { return FieldCodec<F>::TypeName(); };
        f.doc = std::move(doc);
        f.loadable = IsLoadable<F>;
        if constexpr (IsLoadable<F>) {
            f.read = [member](Component& c, const Json& j, const ReadContext& ctx) {
                FieldCodec<F>::Read(static_cast<C&>(c).*member, j, ctx);
            };
        } else {
            f.read = [](Component&, const Json&, const ReadContext& ctx) {
                ctx.FailWith("this field is run-time state and can't be set in a file");
            };
        }
        f.write = [member](const Component& c) { return FieldCodec<F>::Write(static_cast<const C&>(c).*member); };
        f.copy = [member](Component& dst, const Component& src, const RemapContext& remap) {
            F& value = static_cast<C&>(dst).*member;
            value = static_cast<const C&>(src).*member;
            if constexpr (HasRemap<F>) FieldCodec<F>::Remap(value, remap);
        };
        Replace(info_.fields, std::move(f));
    }

    template <class R, class... A>
    void Method(const char* name, R (C::*method)(A...), std::string doc = {}) {
        using Args = std::tuple<std::remove_cvref_t<A>...>;
        MethodInfo m;
        m.name = name;
        m.parameterTypeNames = {[] { return FieldCodec<std::remove_cvref_t<A>>::TypeName(); }...};
        m.doc = std::move(doc);
        m.bind = [method](const Json* arg, const ReadContext& ctx) -> std::shared_ptr<const BoundCall> {
            Args values{};
            ReadArguments(values, arg, ctx, std::index_sequence_for<A...>{});
            return std::make_shared<BoundCallOf<C, decltype(method), Args>>(method, std::move(values));
        };
        Replace(info_.methods, std::move(m));
    }

    // Takes over the fields and methods of a registered base class (register the base first,
    // which holds within one file; across files the base's Reflect is called directly).
    template <class B>
    void Base() {
        TypeInfo baseInfo;
        TypeBuilder<B> b(baseInfo);
        B::Reflect(b);
        for (auto& f : baseInfo.fields) info_.fields.push_back(f);
        for (auto& m : baseInfo.methods) info_.methods.push_back(m);
        if (baseInfo.validate) {
            info_.validate = [check = baseInfo.validate](const Component& c, const ReadContext& ctx) { check(c, ctx); };
        }
    }

private:
    template <class Args, size_t... I>
    static void ReadArguments(Args& values, const Json* arg, const ReadContext& ctx, std::index_sequence<I...>) {
        constexpr size_t n = sizeof...(I);
        (void)values;
        if constexpr (n == 0) {
            if (arg) ctx.FailWith("this method takes no argument");
        } else if constexpr (n == 1) {
            if (!arg)
                ctx.FailWith("this method needs an argument (" + FieldCodec<std::tuple_element_t<0, Args>>::TypeName() +
                             ")");
            FieldCodec<std::tuple_element_t<0, Args>>::Read(std::get<0>(values), *arg, ctx);
        } else {
            if (!arg || !arg->is_array() || arg->size() != n) {
                std::string types;
                ((types += (I == 0 ? "" : ", ") + FieldCodec<std::tuple_element_t<I, Args>>::TypeName()), ...);
                ctx.FailWith("this method needs a list of " + std::to_string(n) + " arguments (" + types + ")");
            }
            (FieldCodec<std::tuple_element_t<I, Args>>::Read(std::get<I>(values), (*arg)[I], ctx.Child(I)), ...);
        }
    }

    static void Replace(std::vector<FieldInfo>& list, FieldInfo item) {
        for (auto& existing : list) {
            if (existing.name == item.name) {
                existing = std::move(item);
                return;
            }
        }
        list.push_back(std::move(item));
    }
    // Overloads of one name live side by side; the same name and parameter count replaces.
    static void Replace(std::vector<MethodInfo>& list, MethodInfo item) {
        for (auto& existing : list) {
            if (existing.name == item.name && existing.Arity() == item.Arity()) {
                existing = std::move(item);
                return;
            }
        }
        list.push_back(std::move(item));
    }
    TypeInfo& info_;
};

template <class C>
const TypeInfo& TypeRegistry::Add(std::string name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(C);
    info->create = [] { return std::make_unique<C>(); };
    info->isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    TypeBuilder<C> builder(*info);
    C::Reflect(builder);
    TypeInfo* raw = info.get();
    byType_[typeid(C)] = raw;
    byName_[name] = std::move(info);
    return *raw;
}

template <class C>
const TypeInfo& TypeRegistry::Of() const {
    const TypeInfo* info = Find(typeid(C));
    if (!info) throw std::logic_error(std::string("component type not registered: ") + typeid(C).name());
    return *info;
}

#define RH_REGISTER_CAT(a, b) RH_REGISTER_CAT_(a, b)
#define RH_REGISTER_CAT_(a, b) a##b
// Registers a component type under its class name (at namespace scope of the class).
#define REGISTER_COMPONENT(Class)                                                                                \
    namespace {                                                                                                  \
    [[maybe_unused]] const bool RH_REGISTER_CAT(registered_, Class) = (::TypeRegistry::Get().Add<Class>(#Class), \
                                                                       true);                                    \
    }
