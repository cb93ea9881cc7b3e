/*
 * Finds the folder holding the game's data and builds asset paths under it. The first DataRoot
 * call tests the candidate folders and stores its choice in one static, which SetDataRoot
 * overwrites; later calls skip the search. AssetsDir and AssetPath go through DataRoot, so
 * building a path can trigger that search.
 */
#include "platform/assets/AssetPaths.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

// The installed data folder relative to the installed program (set by the build from its
// install layout); "../share/ropehaul" for the usual one.
#ifndef ROPEHAUL_DATA_FROM_BIN
#define ROPEHAUL_DATA_FROM_BIN "../share/ropehaul"
#endif

namespace fs = std::filesystem;

namespace {
std::optional<std::string>& ChosenRoot() {
    static std::optional<std::string> root;
    return root;
}

std::string ProgramDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link falls back to the working directory; the error_code overloads report
    // failure without throwing.
    if (ec || exe.empty()) return fs::current_path(ec).string();
    return exe.parent_path().string();
}
}  // namespace

bool IsDataRoot(const std::string& root) {
    std::error_code ec;
    return !root.empty() && fs::is_regular_file(fs::path(root) / "levels" / "project.json", ec);
}

std::vector<std::string> DataRootCandidates(const std::string& programDir, const std::string& fromEnvironment) {
    // The variable's value is the sole candidate, so a wrong one doesn't fall back to the
    // program's folders.
    if (!fromEnvironment.empty()) return {fromEnvironment};
    // "/opt/game/bin" gives "/opt/game/bin", then "/opt/game/share/ropehaul".
    return {programDir, (fs::path(programDir) / ROPEHAUL_DATA_FROM_BIN).lexically_normal().string()};
}

const std::string& DataRoot() {
    std::optional<std::string>& root = ChosenRoot();
    if (!root) {
        const char* env = std::getenv("ROPEHAUL_DATA_ROOT");
        std::vector<std::string> candidates = DataRootCandidates(ProgramDir(), env ? env : "");
        root = candidates.back();  // where a missing file is then reported
        for (const std::string& c : candidates) {
            if (IsDataRoot(c)) {
                root = c;
                break;
            }
        }
    }
    return *root;
}

void SetDataRoot(std::string root) { ChosenRoot() = std::move(root); }

std::string AssetsDir() { return (fs::path(DataRoot()) / "assets").string(); }

// Doesn't check its arguments: an absolute `file` would replace the whole path, so check outside
// names with IsValidAssetName first.
std::string AssetPath(std::string_view folder, std::string_view file) {
    return (fs::path(AssetsDir()) / folder / file).string();
}

bool IsValidAssetName(std::string_view name) {
    // Refusing a leading dot rules out "." and "..".
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return true;
}
