#pragma once

// What a run of a scene file does around its frames, the same in the window
// and in the headless runner, so that the two run a scene alike:
//   - before the world: the log file, which outlives the world so its last
//     lines still reach it;
//   - `Attach`: the registry, the log file's sink ("[frame] line"), the
//     gameplay seed, the data directory, the local clock and the asset root;
//   - each frame: `BeforeFrame` (scene loads: a pending switch or one slice
//     of an asynchronous load, on the main thread in counted slices so they
//     take the same frames every run), the world's frame, then `AfterFrame`
//     (the local clock moves on by the frame time when it is a manual one,
//     and a dump is taken when one is due);
//   - `Finish`: the final dump and the exit status.

#include <cstdint>
#include <fstream>
#include <string>

#include "app/starward/RunnerOptions.h"
#include "engine/scene/Json.h"

namespace sw {
class SceneManager;
class World;
}  // namespace sw

namespace starward {

class RunSession {
 public:
  struct Setup {
    std::string assetRoot;
    uint64_t seed = 0;
    /// A manual clock starting at `clock` (empty: the clock's default start)
    /// that moves with the frame time; false: the device's wall clock.
    bool manualClock = true;
    std::string clock;
    std::string dataDir;  // empty: leave the data directory as it is
  };

  /// Opens the log file; throws std::runtime_error with a message for the user.
  explicit RunSession(const sw::RunnerOptions& options);

  /// Throws std::runtime_error (a bad --clock) with a message for the user.
  void Attach(sw::World& world, const Setup& setup);
  /// Loads the first scene at once: --scene, or "Menu", opened at --from's
  /// mark when one is given. Returns 0; 1 when no scene was named and there
  /// is no Menu; 2 when the scene fails to load or has no such mark.
  /// Messages go to standard error.
  int LoadFirstScene();

  void BeforeFrame();
  void AfterFrame(double dt);
  /// Writes the last dump. Returns 0; 1 when the dump cannot be written; 3
  /// when a scene load during the run failed.
  int Finish();

  sw::SceneManager& Scenes() { return *scenes_; }
  uint64_t FramesRun() const { return frames_; }

 private:
  const sw::RunnerOptions& options_;
  std::ofstream logFile_;
  sw::World* world_ = nullptr;
  sw::SceneManager* scenes_ = nullptr;
  bool manualClock_ = false;
  uint64_t frames_ = 0;
  sw::Json dumps_;
};

}  // namespace starward
