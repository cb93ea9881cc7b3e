#pragma once
#include <string>

// The settings and analytics folder: $XDG_DATA_HOME/ropehaul, else ~/.local/share/ropehaul.
// Empty when neither variable is set.
std::string DefaultDataDir();
