/*
 * Sets the new value on the live component first and checks it afterwards, so a refusal has to be
 * rolled back from a copy taken beforehand.
 */
#include "app/FieldEdit.h"

#include "platform/scene/Component.h"
#include "platform/scene/LoadError.h"
#include "platform/scene/ReadContext.h"
#include "platform/scene/TypeRegistry.h"

bool EditableLive(const FieldInfo& field) {
    // Matches "ref" anywhere in the type name, so compound names containing it are refused too.
    const std::string type = field.typeName();
    return field.loadable && type.find("ref") == std::string::npos && type != "template";
}

std::string EditField(Component& component, const TypeInfo& type, const FieldInfo& field, const Json& value,
                      const std::string& where, const ProjectSettings& project) {
    if (!EditableLive(field)) return where + ": " + field.name + " can't be changed while the level runs";
    const ReadContext ctx{where, "/" + type.name, nullptr, &project};
    const Json before = field.write(component);
    try {
        field.read(component, value, ctx.Child(field.name));
        // Runs after the read because it checks the component as a whole, new value included.
        if (type.validate) type.validate(component, ctx);
        return {};
    } catch (const LoadError& e) {
        field.read(component, before, ctx.Child(field.name));  // what it held was valid
        return e.what();
    }
}
