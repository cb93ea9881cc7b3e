#pragma once
// UIEventBinding: what a button does, as a level file says it — a target component, one of its
// reflected handler methods, and an optional argument:
//   {"target": {"ref": "managers", "component": "UIManager"}, "method": "OnTapStart"}
//   {"target": {"ref": "ui", "component": "InGameUI"}, "method": "OnClickRopePullerBtn", "arg": "Red"}
//   {"target": {"ref": "managers", "component": "VFXManager"}, "method": "PlayParticle",
//    "arg": ["SPAWN", [0, 1, 0], false]}                      (several parameters: a list)
//   {"target": {"ref": "level"}, "method": "ChangeObjectToPull", "arg": {"ref": "crate2"}}
// The call goes through the reflection registry (MethodInfo::bind), the same way an input
// script's `call` does. The target, the method and its arguments — references included — are
// all read when the file loads, so a bad binding is a load error and a click can't fail on
// data; without "component" the first component of the object that has the method is used.
// Instantiate remaps a target, and reference arguments, inside the copied hierarchy to the
// copies.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"

class BoundCall;
class Component;

struct UIEventBinding {
    Ref<Component> target;
    std::string method;
    std::optional<Json> arg;                // as the file gave it (for the dump)
    std::shared_ptr<const BoundCall> call;  // the method with its arguments read

    // Calls the handler; a target that is gone logs one error naming `where` (the button).
    void Invoke(std::string_view where) const;
};

template <>
struct FieldCodec<UIEventBinding> {
    static std::string TypeName() { return "binding {target, method, arg}"; }
    static void Read(UIEventBinding& out, const Json& j, const ReadContext& ctx);
    static Json Write(const UIEventBinding& b);
    static void Remap(UIEventBinding& b, const RemapContext& remap);
};
