/*
 * Finds the asset folder by reading the running executable's link and testing two folders relative
 * to it, taking the first that holds scenes or fonts.
 */
#include "app/starward/AssetRoot.h"

#include <filesystem>
#include <system_error>

#include "engine/scene/SceneManager.h"

namespace starward {

std::string DefaultAssetRoot() {
  namespace fs = std::filesystem;
  // With an error_code, a failed lookup falls through to the built-in path instead of throwing.
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path bin = exe.parent_path();
    for (const fs::path& candidate : {bin / ".." / "share" / "starward" / "assets", bin / "assets"})
      if (fs::is_directory(candidate / "scenes", ec) || fs::is_directory(candidate / "fonts", ec))
        return candidate.lexically_normal().string();
  }
  return STARWARD_ASSETS_DIR;
}

}  // namespace starward
