#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

/// The platform log: plain lines with no prefix or time stamp. Information
/// lines are echoed to standard output, warnings and errors to standard error
/// (unless echo is off); every line, whatever its level, goes to every sink
/// and to the capture buffer while capturing, in the order written.
class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  void Info(std::string_view line) { Write(line, false); }
  /// Something went wrong and the game goes on: a failed handler, a file
  /// that could not be loaded.
  void Warning(std::string_view line) { Write(line, true); }
  void Error(std::string_view line) { Write(line, true); }

  void SetEcho(bool echo) { echo_ = echo; }
  void AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
  void ClearSinks() { sinks_.clear(); }

  void SetCapture(bool capture) { capture_ = capture; }
  const std::vector<std::string>& Captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }

 private:
  void Write(std::string_view line, bool toStandardError);

  bool echo_ = true;
  bool capture_ = false;
  std::vector<Sink> sinks_;
  std::vector<std::string> captured_;
};

}  // namespace sw
