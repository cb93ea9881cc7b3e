#pragma once
// Where the game's data lives: the data root holds levels/ and assets/<folder>/<file>.
//
// The root is found once, relative to the running program, so an installed or moved game finds
// its files without a path compiled in: the root chosen with SetDataRoot (--data-root), else
// $ROPEHAUL_DATA_ROOT, else the program's own folder when it holds levels/project.json (a build
// tree, where the build links levels/ and assets/ in, or an unpacked archive), else the
// installed layout's data folder relative to the program (../share/ropehaul beside bin/).
//
// Asset names are letters, digits, '_', '-' and '.', so a name from a level file can't reach
// outside its folder.
#include <string>
#include <string_view>
#include <vector>

// The data root in use (found on first use unless set).
const std::string& DataRoot();
// Chooses the data root for the rest of the run (the program does this once, at start-up).
void SetDataRoot(std::string root);
// The folders the root is looked for in, in order, for a program in `programDir` (and
// $ROPEHAUL_DATA_ROOT's value, empty when unset): the first that holds levels/project.json wins.
std::vector<std::string> DataRootCandidates(const std::string& programDir, const std::string& fromEnvironment);
// Whether `root` holds the game's data.
bool IsDataRoot(const std::string& root);

std::string AssetsDir();
std::string AssetPath(std::string_view folder, std::string_view file);
bool IsValidAssetName(std::string_view name);
