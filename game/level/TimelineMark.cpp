/*
 * Lists the marks of the loaded scenes and opens the level at a named one, passing the mark's time
 * to each Timer on its entity and its name to the level's manager.
 */
#include "game/level/TimelineMark.h"

#include <cstdio>
#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/diagnostics/Timer.h"
#include "game/level/LevelManager.h"

namespace starward {

std::vector<TimelineMark*> TimelineMark::All(sw::World& world) {
  std::vector<TimelineMark*> marks;
  world.FindComponents(marks);
  return marks;
}

void TimelineMark::OpenAt(sw::World& world, const std::string& name) {
  const std::vector<TimelineMark*> marks = All(world);
  const std::string scene = world.ActiveSceneName();
  for (TimelineMark* m : marks)
    if (m->mark == name) {
      // When two marks share a name, the first in hierarchy order wins. Returning here leaves the
      // code below to handle only a name that was not found.
      m->Open();
      return;
    }
  if (marks.empty())
    throw std::invalid_argument("--from " + name + ": " + scene + " has no marks on its timeline");
  std::string names;
  for (const TimelineMark* m : marks) names += (names.empty() ? "" : ", ") + m->mark;
  throw std::invalid_argument("--from " + name + ": " + scene + " has no mark '" + name +
                              "'; its marks: " + names);
}

void TimelineMark::Open() {
  std::vector<sw::Timer*> timers;
  GetEntity().GetComponents(timers);
  for (sw::Timer* t : timers) t->SkipAhead(time);
  if (LevelManager* manager = LevelManager::instance.Get()) manager->OpenedAtMark(mark);
  // snprintf writes at most 159 characters and a terminator, so a long mark name shortens the log
  // line instead of overrunning the buffer.
  char line[160];
  std::snprintf(line, sizeof line, "Opened at the mark '%s', %g s in", mark.c_str(), time);
  GetWorld().GetLog().Info(line);
}

}  // namespace starward
