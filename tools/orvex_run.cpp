// orvex-run: runs a program headless from a script of commands.
#include <cstdio>

int main() {
  std::fprintf(stderr, "orvex-run: not built yet\n");
  return 2;
}
