#pragma once
// ReadContext: where a value being read from a file sits (file and JSON path, for messages) and
// how references in it resolve.
#include <string>
#include <string_view>

#include "platform/scene/Json.h"

class SceneObject;
struct ProjectSettings;

class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    // The object with this id (`{"ref": id}`); fails through ctx when there is none or it
    // can't be referenced from here.
    virtual SceneObject* FindObject(const std::string& id, const struct ReadContext& ctx) const = 0;
    // The template root with this id (`{"template": id}`); fails through ctx otherwise.
    virtual SceneObject* FindTemplate(const std::string& id, const struct ReadContext& ctx) const = 0;
};

struct ReadContext {
    std::string file;
    std::string path;  // JSON pointer of the value, e.g. /objects/3/components/1/ropeTearValue
    const ReferenceResolver* refs = nullptr;
    const ProjectSettings* project = nullptr;

    ReadContext Child(std::string_view key) const;
    ReadContext Child(size_t index) const { return Child(std::to_string(index)); }

    // Stops the load: "<file>: <path>: expected <expected>, got <value>".
    [[noreturn]] void Fail(std::string_view expected, const Json& got) const;
    // Stops the load with a message of its own: "<file>: <path>: <message>".
    [[noreturn]] void FailWith(std::string_view message) const;
};
