#include "app/starward/DesktopMain.h"
#include "engine/platform/Allocator.h"

// The windowed game on its own, for machines and tests that want no runner.
int main(int argc, char** argv) {
  sw::TuneAllocatorForFrames();
  return starward::RunDesktop(argc, argv);
}
