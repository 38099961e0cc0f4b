#pragma once

// Tells the player, once, on the title screen, that the saved progress could
// not be read and the game started from nothing: a message of the scene's
// dialogs, "Your progress could not be read; a copy was kept as NAME." with
// the name the unreadable file was kept under. Polled each frame, so a load
// that fails while the title shows is told too; the save system hands each
// failure over once (SaveSystem::TakeSetAside).

#include <filesystem>
#include <string>

#include "engine/core/Component.h"

namespace starward {

class SaveProblemNotice : public sw::Component {
 public:
  void OnFrame() override;

  /// The message for a file kept as `keptAs`; an empty path means it could not be moved.
  static std::string Message(const std::filesystem::path& keptAs);
};

}  // namespace starward
