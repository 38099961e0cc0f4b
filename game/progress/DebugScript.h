#pragma once

#include "engine/core/Component.h"

namespace starward {

/// Exposes saving and loading of the progress to buttons.
class DebugScript : public sw::Component {
 public:
  void Save();
  void Load();
};

}  // namespace starward
