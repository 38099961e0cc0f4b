#include <cstdlib>
#include <cstring>

#include "app/starward/Demo.h"

int main(int argc, char** argv) {
  int frames = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::atoi(argv[i + 1]);
  return starward::RunDemo(frames, 1.0f / 60);
}
