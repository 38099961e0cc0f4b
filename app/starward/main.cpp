// The starward executable: the game in a window by default, the headless
// runner with --headless (docs/headless.md); `starward --help` lists it all.

#include "app/starward/CommandLine.h"
#include "engine/platform/Allocator.h"

int main(int argc, char** argv) {
  sw::TuneAllocatorForFrames();
  return starward::RunCommandLine(argc, argv);
}
