#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

/// The platform log: plain lines at information level, with no prefix or time
/// stamp. Lines go to standard output (unless echo is off), to every sink, and
/// to the capture buffer while capturing.
class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  void Info(std::string_view line);

  void SetEcho(bool echo) { echo_ = echo; }
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  void ClearSinks() { sinks_.clear(); }

  void SetCapture(bool capture) { capture_ = capture; }
  const std::vector<std::string>& Captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }

 private:
  bool echo_ = true;
  bool capture_ = false;
  std::vector<Sink> sinks_;
  std::vector<std::string> captured_;
};

}  // namespace sw
