#include <cstdio>

int main() {
  std::puts("Starward");
  return 0;
}
