#pragma once
#include <string>

#include "platform/core/FileLimits.h"
#include "platform/scene/Json.h"

// Reads a whole JSON file (a regular file of at most `maxBytes`, parsed by JsonReader); throws
// LoadError "<displayName>: ..." when it can't be read or parsed (with the line and column).
Json ReadJsonFile(const std::string& path, const std::string& displayName,
                  size_t maxBytes = FileLimits::kJsonFileBytes);
