#pragma once

// A named place on a level's timeline, so a designer (or a test) can open the
// level there: `mark` ("boss") at `time` game seconds from the level's start.
// The mark sits on the timeline's entity, beside the Timers whose delays are
// the level's cues. Opening at it makes each of those Timers count as though
// `time` seconds had already passed: the cues due before then never run (the
// waves and humans they would wake stay asleep), the rest come that much
// sooner, a cue at `time` itself in the first frame. The level's manager is
// told, so the run keeps no medals, clear or best score it did not earn.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace sw {
class World;
}

namespace starward {

class TimelineMark : public sw::Component {
 public:
  // Scene data.
  std::string mark;  // the name given to --from
  float time = 0;    // game seconds from the level's start

  /// Opens the loaded level at its mark `name`: skips the Timers on that mark's entity and
  /// tells the level's manager. Throws std::invalid_argument naming the scene's marks when
  /// it has none of that name (or none at all).
  static void OpenAt(sw::World& world, const std::string& name);
  /// The marks of the loaded scenes, in hierarchy order.
  static std::vector<TimelineMark*> All(sw::World& world);

  /// Skips the Timers on this mark's entity to its time.
  void Open();
};

}  // namespace starward
