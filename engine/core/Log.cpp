/*
 * Fans each log line out to the console, then the sinks, and last into captured_ as an owned
 * string.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace sw {

void Log::Write(std::string_view line, bool toStandardError) {
  if (echo_) {
    std::FILE* out = toStandardError ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
  }
  for (const Sink& sink : sinks_) sink(line);
  if (capture_) captured_.emplace_back(line);
}

}  // namespace sw
