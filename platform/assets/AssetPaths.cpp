#include "platform/assets/AssetPaths.h"

#include <filesystem>

#ifndef ROPEHAUL_SOURCE_DIR
#define ROPEHAUL_SOURCE_DIR "."
#endif

std::string AssetsDir() { return (std::filesystem::path(ROPEHAUL_SOURCE_DIR) / "assets").string(); }

std::string AssetPath(std::string_view folder, std::string_view file) {
    return (std::filesystem::path(AssetsDir()) / folder / file).string();
}

bool IsValidAssetName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}
