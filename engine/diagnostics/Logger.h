#pragma once

#include <string>

#include "engine/core/Component.h"

namespace sw {

/// Writes its lifecycle moments, trigger events ("enter <other's path>",
/// "exit <other's path>") and bound messages to the platform log as
/// "<prefix>: <text>", for example scenes and tests that follow what runs.
class Logger : public Component {
 public:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  /// Bound by event lists: logs `text`.
  void Log(const std::string& text);

  std::string prefix = "Logger";
  /// Whether creation, enable, start, disable and destruction are logged.
  bool lifecycle = true;
  /// Whether trigger enter and exit are logged.
  bool triggers = true;

 private:
  void Moment(const char* moment);
};

}  // namespace sw
