#pragma once

#include "engine/core/Errors.h"

namespace sw {

/// A scene, template or data-asset file that cannot be loaded. The message
/// names the file and, where it applies, the entity path and the field, or the
/// line and column of malformed JSON.
class SceneLoadError : public EngineError {
 public:
  using EngineError::EngineError;
};

}  // namespace sw
