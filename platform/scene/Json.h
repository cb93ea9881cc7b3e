#pragma once
// The one JSON type of the engine: insertion-ordered, so dumps and generated docs keep the order
// in which fields were declared.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

// A float as the shortest decimal that reads back as the same float, so dumps show 0.3 rather
// than 0.30000001192092896 and stay byte-identical from run to run.
double FloatForJson(float value);

// Indented JSON in which arrays of plain values stay on one line ("position": [0.0, 1.0, 0.0]),
// so dumps read like the level files they come from.
std::string PrettyJson(const Json& value, int indent = 2);
