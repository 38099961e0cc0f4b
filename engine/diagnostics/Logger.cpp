/*
 * Writes lifecycle moments and trigger events to the world's log at info level. Handlers check
 * their switch and then pass through Log, which adds the prefix; a direct call to Log is written
 * whatever the switches say.
 */
#include "engine/diagnostics/Logger.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace sw {

void Logger::Moment(const char* moment) {
  if (lifecycle) Log(moment);
}

void Logger::OnCreate() {
  Moment("create");
}
void Logger::OnEnable() {
  Moment("enable");
}
void Logger::OnStart() {
  Moment("start");
}
void Logger::OnDisable() {
  Moment("disable");
}
void Logger::OnDestroy() {
  Moment("destroy");
}

void Logger::OnTriggerEnter(Collider& other) {
  if (triggers) Log("enter " + other.GetEntity().Path());
}
void Logger::OnTriggerExit(Collider& other) {
  if (triggers) Log("exit " + other.GetEntity().Path());
}

void Logger::Log(const std::string& text) {
  GetWorld().GetLog().Info(prefix + ": " + text);
}

}  // namespace sw
