#pragma once

#include <string>

#include "engine/core/Component.h"

namespace sw {

/// Keeps its entity across scene changes. One per `key` lives: a later copy
/// (brought again by a scene loaded anew) destroys its own entity at creation.
class Survivor : public Component {
 public:
  void OnCreate() override;

  std::string key = "Survivor";
};

}  // namespace sw
