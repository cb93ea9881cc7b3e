#pragma once
#include <string>

#include "platform/scene/Json.h"

// Reads a whole JSON file; throws LoadError "<displayName>: ..." when it can't be opened or
// parsed (with the line and column of a syntax error).
Json ReadJsonFile(const std::string& path, const std::string& displayName);
