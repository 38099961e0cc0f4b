#pragma once

// What a recording made in the window holds besides its input, so that the
// headless runner can start the same run: the scene, the seed, the clock, the
// physics step, the save file the run started from, and a fingerprint of
// every scene, template and data file, checked again at the replay.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sw {
struct InputRecording;
}

namespace starward {

using Header = std::vector<std::pair<std::string, std::string>>;

struct RunStart {
  std::string scene;  // as given on the command line
  uint64_t seed = 0;
  std::string clock;  // YYYY-MM-DDTHH:MM:SS, the local clock's start
  std::optional<double> physicsStep;
  std::string from;  // the timeline mark the scene was opened at; empty: its start
};

/// "PATH HASH" for every JSON file under assetRoot's scenes/, templates/
/// and data/, sorted by path, and "(scene) HASH" for a scene file outside them.
std::vector<std::string> AssetFingerprints(const std::string& assetRoot, const std::string& scene);

/// The header of a recording of `start`; `saveFile` is the save file as it
/// is before the first frame (missing: none).
Header RecordingHeader(const RunStart& start, const std::string& assetRoot,
                       const std::filesystem::path& saveFile);

/// A replay's start read back from a recording; throws std::runtime_error
/// naming `file` when a value is missing or wrong.
RunStart ReadRunStart(const sw::InputRecording& recording, const std::string& file);

/// One message per asset file that is missing, new or changed since the
/// recording; empty when all match.
std::vector<std::string> CompareAssets(const sw::InputRecording& recording,
                                       const std::string& assetRoot);

/// Puts the recording's save file into `dataDir` (or removes nothing and
/// writes nothing when the recording started without one). Throws
/// std::runtime_error rather than overwrite a different save file there.
void RestoreSaveFile(const sw::InputRecording& recording, const std::filesystem::path& dataDir);

}  // namespace starward
