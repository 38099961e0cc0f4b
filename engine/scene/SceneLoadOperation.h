#pragma once

#include <string>

namespace sw {

/// An asynchronous scene load, as its caller sees it. Progress runs from 0 to
/// 0.9 while the file is read and parsed (up to 0.45) and the entities are
/// built (up to 0.9); it stays at 0.9 for the frame after building ends, and
/// becomes 1 with done in the frame whose poll switches the scenes. A failed
/// load is done too, with its message; the running scene stays as it was.
class SceneLoadOperation {
 public:
  explicit SceneLoadOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

  const std::string& SceneName() const { return sceneName_; }
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

 private:
  friend class SceneManager;
  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
};

}  // namespace sw
