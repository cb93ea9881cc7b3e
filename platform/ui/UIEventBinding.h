#pragma once
// UIEventBinding: what a button does, as a level file says it — a target component, one of its
// reflected handler methods, and an optional argument:
//   {"target": {"ref": "managers", "component": "UIManager"}, "method": "OnTapStart"}
//   {"target": {"ref": "ui", "component": "InGameUI"}, "method": "OnClickRopePullerBtn", "arg": "Red"}
// The call goes through the reflection registry (MethodInfo::invoke), the same way an input
// script's `call` does. The target, the method and the argument's type are all checked when the
// file loads; without "component" the first component of the object that has the method is
// used. Instantiate remaps a target inside the copied hierarchy to its copy.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"

class Component;

struct UIEventBinding {
    Ref<Component> target;
    std::string method;
    std::optional<Json> arg;

    // Calls the handler; a target that is gone, or an argument the handler refuses, logs one
    // error naming `where` (the button) and does nothing else.
    void Invoke(std::string_view where) const;
};

template <>
struct FieldCodec<UIEventBinding> {
    static std::string TypeName() { return "binding {target, method, arg}"; }
    static void Read(UIEventBinding& out, const Json& j, const ReadContext& ctx);
    static Json Write(const UIEventBinding& b);
    static void Remap(UIEventBinding& b, const RemapContext& remap);
};
