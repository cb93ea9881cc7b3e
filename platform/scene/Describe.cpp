/*
 * Builds one Markdown section per registered type from the reflection data. Defaults come from a
 * newly created component, written by the same field codecs that write dumps, so changing a member
 * initializer changes the reference too.
 */
#include "platform/scene/Describe.h"

#include <sstream>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace {
// Keeps text inside one table cell: a bare pipe would start a new column and a newline would end
// the row. For example, a|b becomes a\|b.
std::string Cell(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += "\\|";
        else if (c == '\n') out += ' ';
        else out += c;
    }
    return out;
}
}  // namespace

std::string DescribeComponentTypes() {
    std::ostringstream out;
    for (const TypeInfo* type : TypeRegistry::Get().All()) {
        out << "### " << type->name << "\n\n";
        if (!type->doc.empty()) out << type->doc << "\n\n";
        // This instance belongs to no object, so field writers called on it must not reach for its
        // scene.
        std::unique_ptr<Component> defaults = type->create();
        if (!type->fields.empty()) {
            out << "| field | type | default | meaning |\n|---|---|---|---|\n";
            for (const FieldInfo& f : type->fields) {
                out << "| `" << f.name << "` | " << Cell(f.typeName()) << " | `" << Cell(f.write(*defaults).dump())
                    << "` | " << Cell(f.doc) << (f.loadable ? "" : " (run-time state, not set in files)") << " |\n";
            }
            out << "\n";
        }
        if (!type->methods.empty()) {
            out << "Handler methods:\n\n";
            for (const MethodInfo& m : type->methods) {
                out << "- `" << m.name << "(" << m.ParameterList() << ")`";
                if (!m.doc.empty()) out << " — " << m.doc;
                out << "\n";
            }
            out << "\n";
        }
    }
    return out.str();
}
