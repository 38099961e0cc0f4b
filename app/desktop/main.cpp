#include "app/starward/DesktopMain.h"

// The windowed game on its own, for machines and tests that want no runner.
int main(int argc, char** argv) {
  return starward::RunDesktop(argc, argv);
}
