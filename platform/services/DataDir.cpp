/*
 * Picks a per-user data folder from the environment without touching the disk; an empty or
 * relative XDG_DATA_HOME falls through to HOME.
 */
#include "platform/services/DataDir.h"

#include <cstdlib>
#include <filesystem>

std::string DefaultDataDir() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "ropehaul").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "ropehaul").string();
    return {};
}
