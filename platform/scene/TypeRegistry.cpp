/*
 * Looks up component types by name or C++ type, and picks the handler a call means. byName_ owns
 * the records and byType_ points at the same ones, so both lookups lead to one TypeInfo.
 * ResolveMethod narrows the handlers by name, then by parameter count, and words the error when
 * none fits.
 */
#include "platform/scene/TypeRegistry.h"

TypeRegistry& TypeRegistry::Get() {
    // Built on first use, so the static initializers of REGISTER_COMPONENT can run in any order
    // across source files.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const auto& m : methods) {
        if (m.name == n) return &m;
    }
    return nullptr;
}

const MethodInfo& TypeInfo::ResolveMethod(std::string_view n, const Json* arg, const ReadContext& ctx) const {
    std::vector<const MethodInfo*> overloads;
    for (const auto& m : methods) {
        if (m.name == n) overloads.push_back(&m);
    }
    if (overloads.empty()) {
        std::string known;
        for (const MethodInfo& m : methods) known += (known.empty() ? "" : ", ") + m.name;
        ctx.Child("method").FailWith(name + " has no handler \"" + std::string(n) +
                                     "\" (handlers: " + (known.empty() ? "none" : known) + ")");
    }
    auto withArity = [&](size_t arity) -> const MethodInfo* {
        for (const MethodInfo* m : overloads) {
            if (m->Arity() == arity) return m;
        }
        return nullptr;
    };
    const MethodInfo* found = nullptr;
    // Tests the pointer only, so a JSON null still counts as an argument.
    if (!arg) {
        found = withArity(0);
    } else {
        // With overloads of one and three parameters, [1, 2, 3] picks the second. With overloads
        // of one and two, it falls through and the whole list becomes the single value.
        if (arg->is_array() && arg->size() >= 2) found = withArity(arg->size());
        if (!found) found = withArity(1);
        // Only handlers of several parameters: the list is theirs, and their error says why.
        if (!found) {
            for (const MethodInfo* m : overloads) {
                // The last such overload wins. Its bind then rejects the argument: 5 given to a
                // handler of two parameters fails asking for a list of 2.
                if (m->Arity() >= 2) found = m;
            }
        }
    }
    if (found) return *found;
    // Reached when an argument meets only parameterless handlers, or when none was given and each
    // overload needs one.
    std::string takes;
    for (const MethodInfo* m : overloads) {
        takes += (takes.empty() ? "" : " or ") + std::string(n) + "(" + m->ParameterList() + ")";
    }
    if (arg) ctx.Child("arg").FailWith(std::string(n) + " takes no argument (" + takes + ")");
    ctx.FailWith(std::string(n) + " needs an \"arg\" (" + takes + ")");
}

std::string MethodInfo::ParameterList() const {
    std::string out;
    for (const auto& typeName : parameterTypeNames) out += (out.empty() ? "" : ", ") + typeName();
    return out;
}
