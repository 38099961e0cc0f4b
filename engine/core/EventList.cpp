/*
 * Runs an event list's bound actions and then its listeners, turning an exception from one into a
 * log entry so that the rest still run. Failures of bound actions go through ReportActionFailure,
 * which picks the form of the report by the target's type. A per-thread depth counter bounds
 * recursion, and the nesting error it raises is rethrown at each level instead of being logged
 * here.
 */
#include "engine/core/EventList.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace sw {
namespace {

void ReportActionFailure(Object* target, const std::string& what, const std::string& operation) {
  World& world = World::Current();
  if (auto* c = dynamic_cast<Component*>(target)) {
    world.ReportFailure(*c, operation, what);
  } else if (auto* e = dynamic_cast<Entity*>(target)) {
    world.GetLog().Error("Error in Entity." + operation + " on '" + e->Path() + "': " + what);
  } else {
    world.GetLog().Error("Error in event action " + operation + ": " + what);
  }
}

}  // namespace

void EventList::Invoke() const {
  thread_local int depth = 0;
  // With a limit of 16, depths 0 to 15 run and the seventeenth nested call throws, before Nesting
  // has touched the counter.
  if (depth >= kMaxNesting) {
    throw EventListNestingError("event lists nested more than " + std::to_string(kMaxNesting) +
                                " deep: a list calls back into itself");
  }
  struct Nesting {
    Nesting() { ++depth; }
    ~Nesting() { --depth; }
  } nesting;
  // Copies keep iteration safe if an action edits this list (a dialog's
  // button clearing its own listeners, for example).
  for (size_t i = 0; i < bound_.size(); ++i) {
    BoundAction action = bound_[i];
    Object* target = action.target.Get();
    if (!target || !action.operation || !action.operation->invoke) continue;
    try {
      action.operation->invoke(*target, action.argument);
    } catch (const EventListNestingError&) {
      throw;  // unwinds every nested list; caught where the outermost list was invoked
    } catch (const std::exception& e) {
      ReportActionFailure(target, e.what(), action.operation->name);
    }
  }
  if (listeners_.empty()) return;
  // Unlike the loop above, which picks up actions bound while it runs, this snapshot leaves
  // listeners added from here on to the next Invoke.
  std::vector<Listener> listeners = listeners_;
  for (const Listener& l : listeners) {
    try {
      l();
    } catch (const EventListNestingError&) {
      throw;
    } catch (const std::exception& e) {
      World::Current().GetLog().Error(std::string("Error in event listener: ") + e.what());
    }
  }
}

}  // namespace sw
