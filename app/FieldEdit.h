#pragma once
// FieldEdit: a live change of one reflected field of a running component, made the way a scene
// file sets it — through the field's codec and then the type's checks — so the designer's
// overlay accepts exactly what the loader would. A value either refuses is undone (the field
// gets back what it held) and the reason returned.
#include <string>

#include "platform/scene/Json.h"

class Component;
struct FieldInfo;
struct ProjectSettings;
struct TypeInfo;

// References can't be changed live: they need the loader's table of ids.
bool EditableLive(const FieldInfo& field);

// Empty on success, else the message ("<where>: <path>: expected ..., got ...").
std::string EditField(Component& component, const TypeInfo& type, const FieldInfo& field, const Json& value,
                      const std::string& where, const ProjectSettings& project);
