#pragma once

#include <string>

namespace sw {

/// A sound asset, shared by handle (`std::shared_ptr<AudioClip>`). Backends
/// find its samples by `name`; headless runs need only the name and length.
struct AudioClip {
  std::string name;
  /// Seconds at pitch 1.
  float length = 0;
};

}  // namespace sw
