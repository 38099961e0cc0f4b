#include "engine/diagnostics/Logger.h"

#include "engine/core/World.h"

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

void Logger::Log(const std::string& text) {
  GetWorld().GetLog().Info(prefix + ": " + text);
}

}  // namespace sw
