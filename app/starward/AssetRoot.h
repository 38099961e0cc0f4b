#pragma once

#include <string>

namespace starward {

/// The game's asset folder: beside an installed executable
/// (BIN/../share/starward/assets) or next to it (BIN/assets), found from the
/// executable's own path so the tree runs from anywhere; else the source
/// tree's assets/ the build was made from, for development.
std::string DefaultAssetRoot();

}  // namespace starward
