#include "engine/core/Log.h"

#include <cstdio>

namespace sw {

void Log::Info(std::string_view line) {
  if (echo_) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  for (const Sink& sink : sinks_) sink(line);
  if (capture_) captured_.emplace_back(line);
}

}  // namespace sw
