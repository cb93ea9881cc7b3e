#pragma once
// Helpers shared by the fuzz targets: a scratch folder in memory (tmpfs where there is one, so
// millions of executions don't touch a disk) and an abort that says which property broke.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene/Json.h"

namespace fuzz {

// A fresh folder for this process, removed at exit.
const std::string& ScratchDir();
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// Removes every file of the folder (not the folder).
void EmptyDir(const std::string& path);

// Stops the run with a message: the input broke a property the target checks.
[[noreturn]] void Broken(const std::string& what);

// The path of the first number in `j` that is NaN or infinite, if any.
bool FindNonFinite(const Json& j, std::string& path);

inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz
