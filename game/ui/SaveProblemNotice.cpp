#include "game/ui/SaveProblemNotice.h"

#include "game/progress/SaveSystem.h"
#include "game/ui/DialogManager.h"

namespace starward {

void SaveProblemNotice::OnFrame() {
  // Without the scene's dialogs the notice waits for a scene that has them.
  DialogManager* dialogs = DialogManager::instance.Get();
  if (!dialogs) return;
  if (std::optional<SaveSystem::SetAside> failed = SaveSystem::TakeSetAside())
    dialogs->ShowMessage(Message(failed->keptAs));
}

std::string SaveProblemNotice::Message(const std::filesystem::path& keptAs) {
  if (keptAs.empty())
    return "Your progress could not be read; the file was left where it is and nothing will be "
           "saved over it.";
  return "Your progress could not be read; a copy was kept as " + keptAs.filename().string() + ".";
}

}  // namespace starward
