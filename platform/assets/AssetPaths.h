#pragma once
// Where bundled assets live: assets/<folder>/<file> in the source tree (as levels/ is found).
// Asset names are letters, digits, '_', '-' and '.', so a name from a level file can't reach
// outside its folder.
#include <string>
#include <string_view>

std::string AssetsDir();
std::string AssetPath(std::string_view folder, std::string_view file);
bool IsValidAssetName(std::string_view name);
