#pragma once

#include <filesystem>
#include <string>

namespace sw {

/// A sound asset, shared by handle (`std::shared_ptr<AudioClip>`). Backends
/// find its samples by `name`; headless runs need only the name and length.
struct AudioClip {
  std::string name;
  /// Seconds at pitch 1.
  float length = 0;
};

/// The sound file of the clip named `name` in `clipRoot` (the assets' audio folder): the name
/// as it is when it has an extension, else NAME.wav, or NAME.ogg when only that exists.
std::filesystem::path ClipFile(const std::filesystem::path& clipRoot, const std::string& name);

}  // namespace sw
